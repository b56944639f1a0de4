// The six triggers that every profile read makes anew. The engine implements the registry; the
// profile reader only hands it the values.
#pragma once

#include <cstdint>
#include <optional>

namespace vorlane {

enum class TriggerKind { TimespanStart, DialUp, Console, Email, FTP, Execute };

class TriggerRegistry {
 public:
  virtual ~TriggerRegistry() = default;
  // Replaces the trigger of that kind by a new one without event history.
  virtual void Replace(TriggerKind kind, int32_t events, int32_t delay, int32_t buffer) = 0;
  // Sets the properties of the existing trigger, so its last firing stays: for the e-mail, FTP
  // and execute triggers the hold-off, the count and the delay; for the others the count, the
  // delay and, when given, the hold-off. Setting the count empties the event history.
  virtual void Update(TriggerKind kind, int32_t events, int32_t delay, std::optional<int32_t> buffer) = 0;
};

}  // namespace vorlane
