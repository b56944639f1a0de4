// The number box's reader on any text: never crashes, gives a number or an infinity, and a whole
// number it accepts lies in the 32-bit range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/ui/kit/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double value = vorlane::ReadNumberPrefix(text);
  if (std::isnan(value)) std::abort();
  if (const std::optional<int32_t> whole = vorlane::ToInt32HalfEven(value)) {
    if (std::fabs(*whole - value) > 0.5) std::abort();
  }
  return 0;
}
