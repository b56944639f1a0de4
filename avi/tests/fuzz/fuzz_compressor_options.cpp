// The compressor options text from a profile: refused with a reason, or read; what was read
// formats to a text that reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "avi/compressor_options_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto settings = vorlane::CompressorOptionsText::Parse(text, &why);
  if (!settings) {
    if (why.empty()) abort();
    return 0;
  }
  if (settings->fourCC.size() != 4 || settings->state.size() > vorlane::CompressorOptionsText::kMaxStateSize) abort();
  const auto again = vorlane::CompressorOptionsText::Parse(vorlane::CompressorOptionsText::Format(*settings));
  if (!again || !(*again == *settings)) abort();
  return 0;
}
