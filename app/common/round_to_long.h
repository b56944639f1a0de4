// Whole units: the nearest 32-bit integer, halves to the even one (2.5 -> 2, 3.5 -> 4).
#pragma once

#include <cstdint>

namespace vorlane {

// NaN and results outside the 32-bit range raise ComError 6 (overflow).
int32_t RoundToLong(double value);

}  // namespace vorlane
