/*
 * Decides whether enough events came close enough together, using a fixed-length history of event
 * seconds. CheckTrigger records the event before testing it, so refused events still count towards
 * later ones. Changing the event count empties the history but keeps the last firing.
 */
#include "app/engine/detection/trigger.h"

#include <algorithm>
#include <limits>
#include <string>

#include "app/common/daily_log.h"
#include "platform/core/errors.h"

namespace vorlane {

Trigger::Trigger(const Clock& clock) : clock_(&clock), history_(1) {}

void Trigger::SetTriggerEvents(int32_t events) {
  if (events < kMinEvents || events > kMaxEvents) {
    RaiseError(err::kInvalidProperty, "TriggerEvents must be between " + std::to_string(kMinEvents) + " and " +
                                          std::to_string(kMaxEvents) + ", not " + std::to_string(events));
  }
  history_.assign(static_cast<size_t>(events), std::nullopt);
}

int64_t Trigger::NowSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(clock_->Monotonic().time_since_epoch()).count();
}

bool Trigger::CheckTrigger() {
  const int64_t now = NowSeconds();
  // The rotation brings the oldest entry to the front to be overwritten: 30, 20, 10 becomes 10,
  // 30, 20 and then now, 30, 20.
  std::rotate(history_.rbegin(), history_.rbegin() + 1, history_.rend());
  history_.front() = now;

  const std::optional<int64_t>& oldest = history_.back();
  // With three events and a delay of 10, seconds 100, 105 and 109 pass; 110 as the third does not.
  if (!oldest || now - *oldest >= delay_) return false;
  // After a reset at 100 with a buffer of 60, second 159 is refused and 160 passes.
  if (lastTrigger_ && *lastTrigger_ + buffer_ > now) return false;
  if (buffer_ != 0) Reset();
  return true;
}

void Trigger::Reset() {
  std::fill(history_.begin(), history_.end(), std::nullopt);
  lastTrigger_ = NowSeconds();
}

int64_t Trigger::SecondsSinceLastTrigger() const {
  if (!lastTrigger_) return std::numeric_limits<int64_t>::max();
  return NowSeconds() - *lastTrigger_;
}

Trigger MakeTrigger(int32_t events, int32_t delay, int32_t buffer, const Clock& clock) {
  const int32_t clamped = std::clamp(events, Trigger::kMinEvents, Trigger::kMaxEvents);
  if (clamped != events) {
    WriteLog("Trigger event count " + std::to_string(events) + " is outside " + std::to_string(Trigger::kMinEvents) +
             ".." + std::to_string(Trigger::kMaxEvents) + ", using " + std::to_string(clamped));
  }
  Trigger trigger(clock);
  trigger.SetTriggerEvents(clamped);
  trigger.SetTriggerDelay(delay);
  trigger.SetBuffer(buffer);
  return trigger;
}

}  // namespace vorlane
