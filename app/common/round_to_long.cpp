#include "app/common/round_to_long.h"

#include <cmath>
#include <limits>

#include "platform/core/errors.h"

namespace vorlane {

int32_t RoundToLong(double value) {
  // nearbyint rounds halves to even in the default rounding mode.
  const double rounded = std::nearbyint(value);
  if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max())) {
    RaiseError(err::kOverflow);
  }
  return static_cast<int32_t>(rounded);
}

}  // namespace vorlane
