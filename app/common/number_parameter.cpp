/*
 * Parses parameter text strictly into a double, then rounds and clamps it to a whole number;
 * WholeNumberOr chains both steps and turns a parse error into the fallback.
 */
#include "app/common/number_parameter.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/errors.h"

namespace vorlane {

double DecimalParameter(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // from_chars accepts a minus sign but no leading plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // The end check rejects "1,5", where parsing stops at the comma; isfinite rejects the "inf" and
  // "nan" that from_chars accepts.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    RaiseError(err::kTypeMismatch);
  }
  return value;
}

int32_t RoundedInRange(double value, int32_t low, int32_t high) {
  // Negated so that NaN, which fails every comparison, gives low instead of reaching the cast.
  if (!(value >= low)) return low;
  if (value >= high) return high;
  return static_cast<int32_t>(std::nearbyint(value));
}

int32_t WholeNumberOr(std::string_view text, int32_t fallback) {
  try {
    constexpr auto kMin = std::numeric_limits<int32_t>::min();
    constexpr auto kMax = std::numeric_limits<int32_t>::max();
    // Out-of-range numbers are clamped, not replaced by the fallback: "1e12" gives 2147483647.
    return RoundedInRange(DecimalParameter(text), kMin, kMax);
  } catch (const ComError&) {
    return fallback;
  }
}

}  // namespace vorlane
