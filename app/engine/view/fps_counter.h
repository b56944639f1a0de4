// Frame-rate meter over the newest 30 frames, in seconds of the monotonic clock.
#pragma once

#include <array>

#include "platform/time/clock.h"

namespace vorlane {

class FPSCounter {
 public:
  static constexpr int kFrames = 30;

  explicit FPSCounter(const Clock& clock = SystemClock::Instance()) : clock_(&clock) {}

  void Reset();
  void NewFrame();
  // Frames per second over the stored frames: 0 with fewer than two frames or no time between them.
  float FPS() const;

 private:
  const Clock* clock_;
  std::array<double, kFrames> frameTimes_{};  // newest first
  int stored_ = 0;
};

}  // namespace vorlane
