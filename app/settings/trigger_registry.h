// The six triggers that every profile read makes anew. The engine implements the registry; the
// profile reader only hands it the values.
#pragma once

#include <cstdint>

namespace vorlane {

enum class TriggerKind { TimespanStart, DialUp, Console, Email, FTP, Execute };

class TriggerRegistry {
 public:
  virtual ~TriggerRegistry() = default;
  // Replaces the trigger of that kind by a new one without event history.
  virtual void Replace(TriggerKind kind, int32_t events, int32_t delay, int32_t buffer) = 0;
};

}  // namespace vorlane
