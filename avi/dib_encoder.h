// Uncompressed 24-bit frames ('DIB ', BI_RGB): bottom-up rows padded to 4 bytes.
#pragma once

#include "avi/video_encoder.h"
#include "platform/data/bytes.h"

namespace vorlane {

class DibEncoder final : public VideoEncoder {
 public:
  AviStreamFormat Format(int32_t width, int32_t height, uint32_t framesPerSecond) const override;
  // Hands rows already padded to 4 bytes over as they are; repacks any other stride.
  bool Encode(const FrameView& frame, std::span<const uint8_t>& chunk) override;

 private:
  Bytes packed_;
};

}  // namespace vorlane
