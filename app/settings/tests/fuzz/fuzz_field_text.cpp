// The field value parsers of vorlane-profile on any text: never crash, and a value accepted for a
// type lies in its range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/settings/field_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  vorlane::ParseBooleanText(text, error);
  vorlane::ParseIntegerText(text, error);
  vorlane::ParseLongText(text, error);
  if (auto value = vorlane::ParseSingleText(text, error); value && !std::isfinite(*value)) std::abort();
  if (auto value = vorlane::ParseDoubleText(text, error); value && !std::isfinite(*value)) std::abort();
  if (auto value = vorlane::ParseDateText(text, error); value && !std::isfinite(*value)) std::abort();
  vorlane::ParseStringText(text, error);
  return 0;
}
