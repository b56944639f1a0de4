// Numbers in request parameters, read the same way whatever the locale.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorlane {

// A finite decimal number: an optional sign, digits with an optional point and exponent,
// surrounding blanks allowed. Anything else ("", "nan", "inf", "0x10", "1,5") raises 13.
double DecimalParameter(std::string_view text);

// The value rounded to the nearest whole number (halves to the even one) and held in low..high.
int32_t RoundedInRange(double value, int32_t low, int32_t high);

// The parameter rounded to a whole number, or `fallback` when it is no number.
int32_t WholeNumberOr(std::string_view text, int32_t fallback);

}  // namespace vorlane
