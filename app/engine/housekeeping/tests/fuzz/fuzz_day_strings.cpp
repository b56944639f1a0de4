// Day strings from a profile or a remote-settings file: any text reads without fault, every result
// has its promised length and only hex digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/engine/housekeeping/day_strings.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool HexOnly(const std::string& text) { return text.find_first_not_of("0123456789ABCDEF") == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t half = size / 2;
  const std::string first = text.substr(0, half), second = text.substr(half);
  for (int hour = 0; hour < 24; ++hour) {
    for (int minute = 0; minute < 60; ++minute) vorlane::IsMinuteScheduled(text, hour, minute);
  }
  Require(vorlane::PadDayString(text).size() == vorlane::kDayStringLength);
  const size_t even = (first.size() + 1) / 2 * 2;
  for (const std::string& result : {vorlane::Band(first, second), vorlane::BOr(first, second), vorlane::BNot(first)}) {
    Require(result.size() == even && HexOnly(result));
  }
  return 0;
}
