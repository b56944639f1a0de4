// The server's time-outs on its clock: deadlines in the clock's monotonic time and the waits
// towards them, so that a clock moved by hand ends them without waiting.
#pragma once

#include <algorithm>
#include <chrono>

#include "platform/time/clock.h"
#include "platform/net/socket.h"

namespace vorlane {

// Now on the clock plus `after`, or kNoDeadline when that would not fit.
inline Deadline TimeoutAt(const Clock& clock, std::chrono::milliseconds after) {
  const Deadline now = clock.Monotonic();
  if (after >= kNoDeadline - now) return kNoDeadline;
  return now + after;
}

// The time from now on the clock until `until`: at least zero, at most an hour (a wait that long
// looks at the clock again).
inline std::chrono::nanoseconds TimeLeft(const Clock& clock, Deadline until) {
  const Deadline now = clock.Monotonic();
  if (until <= now) return std::chrono::nanoseconds{0};
  return std::min<std::chrono::nanoseconds>(until - now, std::chrono::hours(1));
}

// TimeLeft in whole milliseconds rounded up, -1 for kNoDeadline: a time-out for poll.
inline int MillisecondsLeft(const Clock& clock, Deadline until) {
  if (until == kNoDeadline) return -1;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(TimeLeft(clock, until)).count());
}

}  // namespace vorlane
