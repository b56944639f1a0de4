/*
 * Lists the available codecs and builds the matching encoder. The table and the tests in
 * CreateEncoder are separate, so a new codec has to be added to both.
 */
#include "avi/encoder_registry.h"

#include <algorithm>

#include "avi/dib_encoder.h"
#include "avi/mjpg_encoder.h"
#include "platform/text/text_compare.h"

namespace vorlane {
namespace {

constexpr RegisteredCodec kCodecs[] = {
    {"Motion JPEG", "MJPG"},
    {"Uncompressed RGB", "DIB "},
};

}  // namespace

std::span<const RegisteredCodec> RegisteredCodecs() { return kCodecs; }

int32_t JpegQuality(uint32_t codecQuality) {
  if (codecQuality == 0) return 75;
  // The sum is 64-bit so that a huge quality can't wrap. 7550 gives 76, while 49 rounds to 0 and
  // is raised to 1.
  const uint64_t rounded = (uint64_t{codecQuality} + 50) / 100;
  return static_cast<int32_t>(std::clamp<uint64_t>(rounded, 1, 100));
}

std::unique_ptr<VideoEncoder> CreateEncoder(std::string_view fourCC, uint32_t codecQuality) {
  if (EqualsIgnoreCase(fourCC, "MJPG")) return std::make_unique<MjpgEncoder>(JpegQuality(codecQuality));
  if (EqualsIgnoreCase(fourCC, "DIB ")) return std::make_unique<DibEncoder>();
  return nullptr;
}

}  // namespace vorlane
