// Motion JPEG frames ('MJPG'): each frame a baseline JPEG from the imaging helpers.
#pragma once

#include "avi/video_encoder.h"
#include "imaging/dib_section.h"
#include "platform/data/bytes.h"

namespace vorlane {

class MjpgEncoder final : public VideoEncoder {
 public:
  // Quality 1..100 (clamped by the JPEG helpers).
  explicit MjpgEncoder(int32_t jpegQuality) : quality_(jpegQuality) {}

  AviStreamFormat Format(int32_t width, int32_t height, uint32_t framesPerSecond) const override;
  // Encodes from the frame's section when it has one, else from a copy of its rows.
  bool Encode(const FrameView& frame, std::span<const uint8_t>& chunk) override;

  int32_t Quality() const { return quality_; }

 private:
  int32_t quality_;
  DIBSection copy_;
  Bytes jpeg_;
};

}  // namespace vorlane
