// The "size" and "orientation" of a "/ptz/gradiant.gif" request (split at the first newline) and
// the scale picture drawn from them; refusals are errors 9 and 13.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/alerts/ptz_scale_gif.h"
#include "platform/core/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t split = text.find('\n');
  const std::string side = text.substr(0, split);
  const std::string orientation = split == std::string::npos ? "5" : text.substr(split + 1);
  try {
    vorlane::ScaleGifForRequest(side, orientation);
  } catch (const vorlane::ComError& e) {
    if (e.number != 9 && e.number != 13) std::abort();
  }
  return 0;
}
