/*
 * Supplies one shared real clock and a hand-driven clock whose two times are guarded by a single
 * mutex.
 */
#include "platform/time/clock.h"

namespace vorlane {

SystemClock& SystemClock::Instance() {
  // Built on the first call; the language makes this initialisation thread-safe.
  static SystemClock clock;
  return clock;
}

FakeClock::FakeClock(std::chrono::system_clock::time_point start) : now_(start) {}

std::chrono::system_clock::time_point FakeClock::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

std::chrono::steady_clock::time_point FakeClock::Monotonic() const {
  std::lock_guard lock(mutex_);
  return monotonic_;
}

void FakeClock::Advance(std::chrono::nanoseconds by) {
  std::lock_guard lock(mutex_);
  now_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(by);
  monotonic_ += by;
}

void FakeClock::SetNow(std::chrono::system_clock::time_point now) {
  std::lock_guard lock(mutex_);
  // Monotonic time stays put, so a wall-clock jump moves no deadline.
  now_ = now;
}

}  // namespace vorlane
