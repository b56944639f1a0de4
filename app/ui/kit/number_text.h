// Reading the number at the start of a text the way the number box does. Widgets-free.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlane {

// The number the text starts with: blanks, tabs and line feeds are skipped wherever they stand;
// then a sign, digits, one ".", an exponent after "E" or "D", or "&H" hex and "&O" octal digits
// (eight of them wrap to a negative 32-bit number). Reading stops at the first character that
// cannot continue the number; a text without one gives 0. Too large a number gives infinity.
double ReadNumberPrefix(std::string_view text);

// The whole number nearest to the value, halves to the even one; nullopt beyond signed 32 bits.
std::optional<int32_t> ToInt32HalfEven(double value);

}  // namespace vorlane
