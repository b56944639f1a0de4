// The six rate limiters of the alert actions, made anew by every profile read.
#pragma once

#include <cstdint>

#include "app/engine/detection/trigger.h"
#include "app/settings/trigger_registry.h"

namespace vorlane {

class Triggers final : public TriggerRegistry {
 public:
  explicit Triggers(const Clock& clock = SystemClock::Instance());

  // Replaces one trigger by a new one made with MakeTrigger.
  void Replace(TriggerKind kind, int32_t events, int32_t delay, int32_t buffer) override;
  // Counts outside 1..1000 are clamped.
  void Update(TriggerKind kind, int32_t events, int32_t delay, std::optional<int32_t> buffer) override;
  Trigger& Of(TriggerKind kind);

  Trigger TimespanStartTrigger;
  Trigger DialUpTrigger;
  Trigger ConsoleTrigger;
  Trigger EmailTrigger;
  Trigger FTPTrigger;
  Trigger ExecuteTrigger;

 private:
  const Clock* clock_;
};

}  // namespace vorlane
