/*
 * Measures throughput as the mean of the last two complete seconds, by shifting three per-second
 * byte counts as the monotonic clock moves on.
 */
#include "app/engine/view/bandwidth.h"

#include <algorithm>

namespace vorlane {

Bandwidth::Bandwidth(const Clock& clock) : clock_(&clock), currentSecond_(NowSeconds()) {}

int64_t Bandwidth::NowSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(clock_->Monotonic().time_since_epoch()).count();
}

void Bandwidth::Reset() { currentBytes_ = previousBytes_ = earlierBytes_ = 0; }

void Bandwidth::NewChunk(int32_t size) {
  // Three shifts empty all the counts, so a longer pause needs no more.
  const int64_t now = NowSeconds();
  // Each second passed shifts once, so seconds that saw no chunk count as empty.
  for (int64_t second = currentSecond_; second < now && second < currentSecond_ + 3; ++second) {
    earlierBytes_ = previousBytes_;
    previousBytes_ = currentBytes_;
    currentBytes_ = 0;
  }
  currentSecond_ = std::max(currentSecond_, now);
  currentBytes_ += size;
}

// Adding an empty chunk first ages the counts. With 1000 and then 3000 bytes, the next second
// reads 2000.
float Bandwidth::Value() {
  NewChunk(0);
  return static_cast<float>(previousBytes_ + earlierBytes_) / 2;
}

}  // namespace vorlane
