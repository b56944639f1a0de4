/*
 * Watches the application's key events, translates Qt keys to Windows virtual key codes and passes
 * them to two handlers: one on press, the other on release. The filter also records which keys are
 * held in a set shared by the whole program. IsKeyDown reads that set through the current
 * KeyState, which InstallKeyState can replace. Keys other than Shift, Control and Alt therefore
 * show as down only while a hook is installed.
 */
#include "app/ui/kit/keyboard_hook.h"

#include <set>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

namespace vorlane {

namespace {

// Keys seen going down and not yet up, by the installed hook.
std::set<int16_t>& HeldKeys() {
  static std::set<int16_t> held;
  return held;
}

class DesktopKeyState final : public KeyState {
 public:
  bool IsDown(int32_t virtualKey) const override {
    // The modifiers are asked from the system at the time of the call, so these three answers need
    // no installed hook.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    switch (virtualKey) {
      case 16: return modifiers.testFlag(Qt::ShiftModifier);
      case 17: return modifiers.testFlag(Qt::ControlModifier);
      case 18: return modifiers.testFlag(Qt::AltModifier);
      default: return HeldKeys().count(static_cast<int16_t>(virtualKey)) != 0;
    }
  }
};

KeyState& DesktopState() {
  static DesktopKeyState desktop;
  return desktop;
}

KeyState*& CurrentKeyState() {
  static KeyState* current = &DesktopState();
  return current;
}

}  // namespace

// Gives 0 for a key without a mapping, which eventFilter takes as a reason to skip it. Letters,
// digits and function keys are offsets from a base: Key_C is 65 + 2 = 67 and Key_F5 is 112 + 4 =
// 116.
int16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<int16_t>(65 + (qtKey - Qt::Key_A));
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    // Qt uses the same key for both digit rows and tells them apart by the modifier: 5 is 53 on
    // the main row and 101 on the keypad.
    const int base = modifiers.testFlag(Qt::KeypadModifier) ? 96 : 48;
    return static_cast<int16_t>(base + (qtKey - Qt::Key_0));
  }
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<int16_t>(112 + (qtKey - Qt::Key_F1));
  switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab, yet it is the same physical key.
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
  }
}

// The bits add up: Shift with Alt gives 1 + 4 = 5.
int16_t ShiftMaskOf(Qt::KeyboardModifiers modifiers) {
  int16_t mask = 0;
  if (modifiers.testFlag(Qt::ShiftModifier)) mask |= 1;
  if (modifiers.testFlag(Qt::ControlModifier)) mask |= 2;
  if (modifiers.testFlag(Qt::AltModifier)) mask |= 4;
  return mask;
}

// Returns the state that was in use so the caller can put it back; null restores the desktop one.
// Only the pointer is kept, so the object must outlive its use here.
KeyState* InstallKeyState(KeyState* state) {
  KeyState* previous = CurrentKeyState();
  CurrentKeyState() = state != nullptr ? state : &DesktopState();
  return previous;
}

bool IsKeyDown(int32_t virtualKey) { return CurrentKeyState()->IsDown(virtualKey); }

KeyboardHook::KeyboardHook(KeyHandler ptzKey, KeyHandler shortcutKey)
    : ptzKey_(std::move(ptzKey)), shortcutKey_(std::move(shortcutKey)) {}

KeyboardHook::~KeyboardHook() { Remove(); }

void KeyboardHook::Install() {
  // Without an application object installed_ stays false, so a later call can still succeed.
  if (installed_ || QCoreApplication::instance() == nullptr) return;
  QCoreApplication::instance()->installEventFilter(this);
  installed_ = true;
}

void KeyboardHook::Remove() {
  if (!installed_) return;
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
  // Releases are no longer seen after this, so a key held now would otherwise count as down for
  // good.
  HeldKeys().clear();
  installed_ = false;
}

bool KeyboardHook::eventFilter(QObject* receiver, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  // A key reaches its window first and then the widgets inside it: act on the window alone.
  if (!receiver->isWindowType()) return false;
  const auto& key = *static_cast<QKeyEvent*>(event);
  if (key.isAutoRepeat()) return false;  // X11 repeats a held key as release and press pairs
  const int16_t code = VirtualKeyOf(key.key(), key.modifiers());
  if (code == 0) return false;
  const int16_t mask = ShiftMaskOf(key.modifiers());
  if (type == QEvent::KeyPress) {
    // Recorded before the handler runs, so IsKeyDown with the desktop state already reports the
    // key as down inside it. On release the key is erased first and reads as up.
    HeldKeys().insert(code);
    if (ptzKey_) ptzKey_(code, mask);
  } else {
    HeldKeys().erase(code);
    if (shortcutKey_) shortcutKey_(code, mask);
  }
  // The event is never consumed; the focused widget still gets the key.
  return false;
}

}  // namespace vorlane
