/*
 * Turns key events into camera moves and main window clicks. Both handlers act only when the
 * modifier mask is Ctrl alone, so Ctrl+Shift+S does nothing. They are noexcept and swallow what
 * their targets throw, so no error reaches the caller.
 */
#include "app/engine/keyboard_shortcuts.h"

#include "app/engine/seams/ptz_controller.h"
#include "ptz/ptz_types.h"

namespace vorlane {

namespace {

constexpr float kStep = 5;

// The direction of keypad digits 1..9 (index 0 = keypad 1); 0 = keypad 5, home.
constexpr int32_t kKeypadDirections[9] = {
    ptz::DirectionDownLeft, ptz::DirectionDown, ptz::DirectionDownRight,
    ptz::DirectionLeft,     0,                  ptz::DirectionRight,
    ptz::DirectionUpLeft,   ptz::DirectionUp,   ptz::DirectionUpRight,
};

}  // namespace

void KeyboardShortcuts::HandlePTZKey(int16_t keyCode, int16_t shift) noexcept {
  try {
    if (shift != keys::kCtrlMask || keyCode < keys::kNumpad1 || keyCode > keys::kNumpad9) return;
    if (controller_ == nullptr || !controller_->Connected()) return;
    // Key 97 gives index 0, down and left; 101 gives index 4, whose 0 stands for home.
    const int32_t direction = kKeypadDirections[keyCode - keys::kNumpad1];
    if (direction == 0) {
      controller_->Home();
    } else {
      controller_->Move(direction, kStep);
    }
    // Reached only after a command that did not throw; an unset function is skipped.
    if (stopPTZTimer_) stopPTZTimer_();
  } catch (...) {
    // The controller reports its own errors.
  }
}

void KeyboardShortcuts::HandleShortcutKey(int16_t keyCode, int16_t shift) noexcept {
  try {
    if (shift != keys::kCtrlMask || mainWindow_ == nullptr) return;
    if (keyCode == keys::kKeyS) {
      if (mainWindow_->MonitorButtonEnabled()) mainWindow_->PressMonitorButton();
    } else if (keyCode == keys::kKeyM) {
      mainWindow_->ToggleShowStream();
    }
  } catch (...) {
    // The click actions report their own errors.
  }
}

}  // namespace vorlane
