// Turns frames of one size into the bytes of an AVI stream's chunks.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "avi/frame_view.h"
#include "avi/riff_avi_writer.h"

namespace vorlane {

class VideoEncoder {
 public:
  virtual ~VideoEncoder() = default;
  // The stream format for frames of this size and rate.
  virtual AviStreamFormat Format(int32_t width, int32_t height, uint32_t framesPerSecond) const = 0;
  // Encodes one frame of the stream's size. The bytes stay valid until the next call or until
  // the frame's own memory changes; false when the frame cannot be encoded.
  virtual bool Encode(const FrameView& frame, std::span<const uint8_t>& chunk) = 0;
};

}  // namespace vorlane
