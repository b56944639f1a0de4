// A Capture Parameters string as stored with a source: each key read and unescaped, and the
// stream text parsed (errors 5 and 6 are the refusals).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "capture/parameters.h"
#include "platform/core/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const char* key : {"url", "lasturl", "Stream", "DeviceSettings"}) {
    const std::string value = vorlane::GetParameter(text, key);
    if (value.size() > text.size()) abort();
  }
  if (vorlane::UnescapeParameter(vorlane::EscapeParameter(text)) != text) abort();
  try {
    vorlane::ParseStreamText(vorlane::GetParameter(text, "Stream"));
    vorlane::ParseStreamText(text);
  } catch (const vorlane::ComError& error) {
    if (error.number != 5 && error.number != 6) abort();
  }
  return 0;
}
