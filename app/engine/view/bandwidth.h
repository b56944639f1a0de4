// Bytes-per-second meter: the mean of the two last whole seconds of the monotonic clock.
#pragma once

#include <cstdint>

#include "platform/time/clock.h"

namespace vorlane {

class Bandwidth {
 public:
  explicit Bandwidth(const Clock& clock = SystemClock::Instance());

  // Clears the byte counts.
  void Reset();
  // Counts bytes in the current second. Seconds without a chunk count as 0 bytes.
  void NewChunk(int32_t size);
  // Bytes per second over the two whole seconds before the current one.
  float Value();

 private:
  int64_t NowSeconds() const;

  const Clock* clock_;
  int64_t currentBytes_ = 0;
  int64_t previousBytes_ = 0;
  int64_t earlierBytes_ = 0;
  int64_t currentSecond_;
};

}  // namespace vorlane
