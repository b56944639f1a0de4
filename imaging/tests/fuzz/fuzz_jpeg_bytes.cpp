// Arbitrary bytes as a JPEG picture: decoded, or refused with the JPEG error, never a crash; the
// fuzzer's allocation limits (-rss_limit_mb, -malloc_limit_mb) catch a size taken on trust.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "imaging/dib_section.h"
#include "imaging/intel_jpeg_library.h"
#include "platform/core/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorlane::DIBSection picture;
  try {
    if (vorlane::LoadJPGFromBytes(picture, std::span<const uint8_t>(data, size)) &&
        (picture.Width() < 1 || picture.Height() < 1)) {
      abort();
    }
  } catch (const vorlane::ComError& error) {
    if (error.number != vorlane::kJpegError) abort();
  }
  return 0;
}
