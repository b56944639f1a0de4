/*
 * Holds one rate limiter per alert action and picks it by kind. Replace starts a limiter afresh,
 * while Update changes it in place, so a running hold-off survives.
 */
#include "app/engine/detection/triggers.h"

#include <algorithm>

namespace vorlane {

Triggers::Triggers(const Clock& clock)
    : TimespanStartTrigger(clock), DialUpTrigger(clock), ConsoleTrigger(clock), EmailTrigger(clock),
      FTPTrigger(clock), ExecuteTrigger(clock), clock_(&clock) {}

Trigger& Triggers::Of(TriggerKind kind) {
  switch (kind) {
    case TriggerKind::TimespanStart: return TimespanStartTrigger;
    case TriggerKind::DialUp: return DialUpTrigger;
    case TriggerKind::Console: return ConsoleTrigger;
    case TriggerKind::Email: return EmailTrigger;
    case TriggerKind::FTP: return FTPTrigger;
    case TriggerKind::Execute: break;
  }
  return ExecuteTrigger;
}

void Triggers::Replace(TriggerKind kind, int32_t events, int32_t delay, int32_t buffer) {
  // The new trigger has no last firing, so any hold-off in progress ends here.
  Of(kind) = MakeTrigger(events, delay, buffer, *clock_);
}

void Triggers::Update(TriggerKind kind, int32_t events, int32_t delay, std::optional<int32_t> buffer) {
  Trigger& trigger = Of(kind);
  const bool bufferFirst = kind == TriggerKind::Email || kind == TriggerKind::FTP || kind == TriggerKind::Execute;
  if (bufferFirst && buffer) trigger.SetBuffer(*buffer);
  // Setting the count empties the event history even when the count is unchanged. Clamping first
  // keeps SetTriggerEvents from raising an error.
  trigger.SetTriggerEvents(std::clamp(events, Trigger::kMinEvents, Trigger::kMaxEvents));
  trigger.SetTriggerDelay(delay);
  if (!bufferFirst && buffer) trigger.SetBuffer(*buffer);
}

}  // namespace vorlane
