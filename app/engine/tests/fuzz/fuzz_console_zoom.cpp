// A zoom command as a console, or anyone who may write the shared folder, leaves it: four numbers
// or nothing, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/engine/console/console_zoom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto zoom = vorlane::ParseConsoleZoom(std::string_view(reinterpret_cast<const char*>(data), size));
  if (zoom && size < 7) abort();  // four values need at least "0,0,0,0"
  return 0;
}
