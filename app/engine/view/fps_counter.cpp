/*
 * Measures the frame rate from a window of timestamps: each new frame shifts the window by one,
 * and the rate is read from its two ends.
 */
#include "app/engine/view/fps_counter.h"

#include <algorithm>

namespace vorlane {

void FPSCounter::Reset() {
  frameTimes_.fill(0);
  stored_ = 0;
}

void FPSCounter::NewFrame() {
  std::copy_backward(frameTimes_.begin(), frameTimes_.end() - 1, frameTimes_.end());
  frameTimes_[0] = std::chrono::duration<double>(clock_->Monotonic().time_since_epoch()).count();
  stored_ = std::min(stored_ + 1, kFrames);
}

float FPSCounter::FPS() const {
  // Frames at 0, 0.5 and 1 s make two intervals, so the rate is 2 / 1 = 2.
  const int validIndex = stored_ - 1;
  if (validIndex <= 0) return 0;
  const double span = frameTimes_[0] - frameTimes_[validIndex];
  if (span <= 0) return 0;
  return static_cast<float>(validIndex / span);
}

}  // namespace vorlane
