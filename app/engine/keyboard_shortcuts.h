// The program's keyboard shortcuts: Ctrl with a keypad digit steers the PTZ camera; Ctrl+S and
// Ctrl+M work the main window. Keys are Windows virtual-key codes, modifiers the mask 1 Shift,
// 2 Ctrl, 4 Alt. The keyboard hook calls HandlePTZKey when a key first goes down and
// HandleShortcutKey when it is released.
#pragma once

#include <cstdint>
#include <functional>

namespace vorlane {

class PTZController;

// What the shortcuts work on the main window.
class ShortcutKeyTarget {
 public:
  virtual ~ShortcutKeyTarget() = default;
  virtual bool MonitorButtonEnabled() const = 0;
  // Runs the monitor button's click action.
  virtual void PressMonitorButton() = 0;
  // Toggles the "Show streams" check box and runs its click action.
  virtual void ToggleShowStream() = 0;
};

namespace keys {
inline constexpr int16_t kShiftMask = 1;
inline constexpr int16_t kCtrlMask = 2;
inline constexpr int16_t kAltMask = 4;
inline constexpr int16_t kKeyM = 77;
inline constexpr int16_t kKeyP = 80;
inline constexpr int16_t kKeyS = 83;
inline constexpr int16_t kNumpad1 = 97;  // keypad digits 1..9 are 97..105
inline constexpr int16_t kNumpad9 = 105;
}  // namespace keys

class KeyboardShortcuts {
 public:
  // Each may be null: no controller counts as not connected. stopPTZTimer stops the timer that
  // sends the camera home after tracking, so a manual move is not undone.
  KeyboardShortcuts(PTZController* controller, ShortcutKeyTarget* mainWindow, std::function<void()> stopPTZTimer)
      : controller_(controller), mainWindow_(mainWindow), stopPTZTimer_(std::move(stopPTZTimer)) {}

  void SetController(PTZController* controller) { controller_ = controller; }
  void SetStopPTZTimer(std::function<void()> stop) { stopPTZTimer_ = std::move(stop); }

  // Ctrl + keypad 1..9: moves one step of 5 in that direction, keypad 5 goes home.
  void HandlePTZKey(int16_t keyCode, int16_t shift) noexcept;
  // Ctrl+S presses an enabled monitor button, Ctrl+M toggles "Show streams". Ctrl+P has nothing to
  // press: the playback window has no play toggle.
  void HandleShortcutKey(int16_t keyCode, int16_t shift) noexcept;

 private:
  PTZController* controller_;
  ShortcutKeyTarget* mainWindow_;
  std::function<void()> stopPTZTimer_;
};

}  // namespace vorlane
