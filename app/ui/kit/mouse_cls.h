// MouseCls: the pointer's position, and a small nudge that tells an idle desktop someone is there.
#pragma once

#include <cstdint>
#include <functional>

namespace vorlane {

class MouseCls {
 public:
  // random gives a number in [0, 1); the default draws one.
  explicit MouseCls(std::function<double()> random = {});

  // Screen pixels; reading a position beyond 16 bits raises ComError 6.
  int16_t X() const;
  void SetX(int16_t x);
  int16_t Y() const;
  void SetY(int16_t y);

  // Moves the pointer 5 pixels right (a random number above 0.5) or left, y unchanged, and reports
  // user activity to the session's screen saver, since some desktops do not let programs move
  // the pointer.
  void Nudge();

 private:
  std::function<double()> random_;
};

// Asks the session's screen saver (org.freedesktop.ScreenSaver) to count as user activity, without
// waiting for an answer; nothing without a session bus.
void SimulateUserActivity();

}  // namespace vorlane
