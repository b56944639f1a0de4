/*
 * Turns reply text into a finite double by scanning a plain decimal slice and parsing just that
 * slice, and turns doubles into whole numbers by rounding first and clamping before the cast.
 */
#include "ptz/reply_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace vorlane::ptz {

double LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const size_t start = i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const size_t digitsStart = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  size_t digits = i - digitsStart;
  if (i < text.size() && text[i] == '.') {
    const size_t fraction = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    digits += i - fraction;
  }
  // Covers "", "-" and "." alike; "1e5" gives 1, because the scan stops at the "e".
  if (digits == 0) return 0;
  std::string_view number = text.substr(start, i - start);
  // from_chars accepts a leading minus but not a plus.
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                            std::chars_format::fixed);
  if (error == std::errc::result_out_of_range) {
    return number.front() == '-' ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
  }
  return error == std::errc() && std::isfinite(value) ? value : 0;
}

int32_t WholeNumber(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);
  const double lo = std::numeric_limits<int32_t>::min();
  const double hi = std::numeric_limits<int32_t>::max();
  // Casting a double outside the 32-bit range is undefined, so the clamp must come first.
  return static_cast<int32_t>(std::clamp(rounded, lo, hi));
}

int32_t RoundClamp(double value, double lo, double hi) {
  const double rounded = std::nearbyint(value);
  // std::clamp needs lo <= hi, so an upper bound below lo is raised to lo: 5..3 gives 5.
  return WholeNumber(std::clamp(rounded, std::nearbyint(lo), std::max(std::nearbyint(lo), std::nearbyint(hi))));
}

}  // namespace vorlane::ptz
