// Rate limiter of one alert action: an event may set the action off when the last N events fell
// within D seconds and the hold-off of B seconds after the last firing has passed.
// Times are whole seconds of the monotonic clock, so a wall clock set back holds nothing off.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/time/clock.h"

namespace vorlane {

class Trigger {
 public:
  static constexpr int32_t kMinEvents = 1;
  static constexpr int32_t kMaxEvents = 1000;

  // One event, no window, no hold-off, never reset.
  explicit Trigger(const Clock& clock = SystemClock::Instance());

  int32_t TriggerEvents() const { return static_cast<int32_t>(history_.size()); }
  // Empties the history. Counts outside 1..1000 raise ComError 380 and change nothing.
  void SetTriggerEvents(int32_t events);
  int32_t TriggerDelay() const { return delay_; }
  void SetTriggerDelay(int32_t seconds) { delay_ = seconds; }
  int32_t Buffer() const { return buffer_; }
  void SetBuffer(int32_t seconds) { buffer_ = seconds; }
  // Monotonic second of the last Reset; none before the first.
  std::optional<int64_t> LastTrigger() const { return lastTrigger_; }

  // Records one event now; true when the action may run.
  bool CheckTrigger();
  // Forgets the history and starts the hold-off now.
  void Reset();
  // Whole seconds since the last Reset; a trigger never reset counts as long ago (INT64_MAX).
  int64_t SecondsSinceLastTrigger() const;

 private:
  int64_t NowSeconds() const;

  const Clock* clock_;
  std::vector<std::optional<int64_t>> history_;  // newest first
  int32_t delay_ = 0;
  int32_t buffer_ = 0;
  std::optional<int64_t> lastTrigger_;
};

// A trigger with the count clamped into 1..1000; a clamped count is logged.
Trigger MakeTrigger(int32_t events, int32_t delay, int32_t buffer, const Clock& clock = SystemClock::Instance());

}  // namespace vorlane
