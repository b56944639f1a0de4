// The codecs this writer can encode, and the encoder for a FourCC.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "avi/video_encoder.h"

namespace vorlane {

struct RegisteredCodec {
  std::string_view name;
  std::string_view fourCC;
};

// "Motion JPEG" 'MJPG', then "Uncompressed RGB" 'DIB '.
std::span<const RegisteredCodec> RegisteredCodecs();

// JPEG quality 1..100 from a codec quality of 0..10000: divided by 100 and rounded; 0 gives 75.
int32_t JpegQuality(uint32_t codecQuality);

// The encoder for the FourCC (compared ignoring case), with the codec quality; null for a FourCC
// that is not registered.
std::unique_ptr<VideoEncoder> CreateEncoder(std::string_view fourCC, uint32_t codecQuality);

}  // namespace vorlane
