// Reading numbers out of camera replies and turning degrees into whole raw units, without locale
// and without undefined conversions.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorlane::ptz {

// The leading decimal number of the text ("." the only decimal point; leading spaces skipped),
// 0 when it has none. Never NaN or infinite.
double LeadingNumber(std::string_view text);

// Rounds ties-to-even and clamps to the 32-bit range; a NaN gives 0.
int32_t WholeNumber(double value);

// Rounds ties-to-even, then clamps to lo..hi (each rounded too).
int32_t RoundClamp(double value, double lo, double hi);

}  // namespace vorlane::ptz
