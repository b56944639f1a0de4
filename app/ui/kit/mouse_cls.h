// MouseCls: the pointer's position, its display count over the program's windows, and a small nudge
// that tells an idle desktop someone is there.
#pragma once

#include <cstdint>
#include <functional>

class QDBusConnection;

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

  // The program-wide display count, 0 at start: the pointer shows over the program's windows while
  // it is 0 or more, and is hidden (a blank override cursor) while it is negative.
  bool Visible() const { return VisibleLevel() >= 0; }
  // One step: true adds one to the count, false takes one away.
  void SetVisible(bool visible);
  int32_t VisibleLevel() const;
  // One step up, then down until the count is negative (-1 from a shown pointer).
  void ForceHide();
  // One step down, then up while the count is negative (0 from a hidden pointer).
  void ForceShow();

  // Moves the pointer 5 pixels right (a random number above 0.5) or left, y unchanged, and reports
  // user activity to the session's screen saver, since some desktops do not let programs move
  // the pointer.
  void Nudge();

 private:
  std::function<double()> random_;
};

// Asks the screen saver (org.freedesktop.ScreenSaver) on the bus, the session's by default, to
// count as user activity, without waiting for an answer; nothing without a bus.
void SimulateUserActivity();
void SimulateUserActivity(const QDBusConnection& bus);

}  // namespace vorlane
