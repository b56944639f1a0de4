// The program's keyboard hook: sees every key aimed at one of the program's windows, once, and
// hands the first press to the PTZ keys and the release to the shortcut keys. Keys are Windows
// virtual-key codes, the mask 1 Shift, 2 Ctrl, 4 Alt.
#pragma once

#include <cstdint>
#include <functional>

#include <QObject>

class QKeyEvent;

namespace vorlane {

// The virtual-key code of a key: letters 65..90, digits 48..57 (keypad 96..105), arrows 37..40,
// Page Up/Down 33/34, End/Home 35/36, Insert/Delete 45/46, F1..F24 112..135, Shift 16, Ctrl 17,
// Alt 18, and a few more; 0 for a key without one.
int16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
int16_t ShiftMaskOf(Qt::KeyboardModifiers modifiers);

// Whether a key is held: IsKeyDown reads the installed state.
class KeyState {
 public:
  virtual ~KeyState() = default;
  virtual bool IsDown(int32_t virtualKey) const = 0;
};

// Installs the state IsKeyDown reads and returns the previous one; nullptr restores the desktop's:
// the keyboard's modifiers for 16, 17 and 18, else the keys the installed hook saw go down and not
// yet up. The caller keeps ownership.
KeyState* InstallKeyState(KeyState* state);
bool IsKeyDown(int32_t virtualKey);

class KeyboardHook final : public QObject {
 public:
  using KeyHandler = std::function<void(int16_t keyCode, int16_t shift)>;

  KeyboardHook(KeyHandler ptzKey, KeyHandler shortcutKey);
  ~KeyboardHook() override;

  // Filters the application's events; installing twice keeps one filter.
  void Install();
  void Remove();
  bool Installed() const { return installed_; }

 protected:
  // Never swallows a key.
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  KeyHandler ptzKey_;
  KeyHandler shortcutKey_;
  bool installed_ = false;
};

}  // namespace vorlane
