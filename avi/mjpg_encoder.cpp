/*
 * Compresses each frame to a JPEG held in a buffer that is reused between calls. Encode takes its
 * pixels from the frame's own section or from copy_, and the chunk it returns points into jpeg_,
 * so it must be used before the next Encode.
 */
#include "avi/mjpg_encoder.h"

#include <cstring>

#include "imaging/intel_jpeg_library.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

// The largest JPEG of a frame at any chroma subsampling: MCU-padded sides, 6 bytes a pixel, plus
// room for the headers.
size_t WorstJpegSize(int32_t width, int32_t height) {
  // Rounds a side up to a multiple of 16: a 100 x 50 frame counts as 112 x 64, giving 43008 + 2048
  // bytes.
  const auto padded = [](int32_t side) { return (static_cast<size_t>(side) + 15) / 16 * 16; };
  return padded(width) * padded(height) * 6 + 2048;
}

}  // namespace

AviStreamFormat MjpgEncoder::Format(int32_t width, int32_t height, uint32_t framesPerSecond) const {
  return {.width = width,
          .height = height,
          .framesPerSecond = framesPerSecond,
          .handler = MakeFourCC("MJPG"),
          .compression = MakeFourCC("MJPG"),
          .sizeImage = static_cast<uint32_t>(int64_t{width} * height * 3),
          .chunkId = MakeFourCC("00dc")};
}

bool MjpgEncoder::Encode(const FrameView& frame, std::span<const uint8_t>& chunk) {
  if (!frame.IsValid()) return false;
  const DIBSection* source = frame.section;
  // A section of another size can't stand for the frame, so the rows in `bits` are copied instead.
  if (source == nullptr || source->Width() != frame.width || source->Height() != frame.height) {
    if (!copy_.CreateForOverwrite(frame.width, frame.height)) return false;
    const size_t rowBytes = static_cast<size_t>(frame.width) * 3;
    for (int32_t row = 0; row < frame.height; ++row) {
      std::memcpy(copy_.PointerToPixel(0, row), frame.bits.data() + static_cast<size_t>(row) * frame.stride, rowBytes);
    }
    source = &copy_;
  }
  const size_t capacity = WorstJpegSize(frame.width, frame.height);
  // The buffer grows but never shrinks, so the chunk's length has to come from `size`, not from
  // the buffer.
  if (jpeg_.size() < capacity) jpeg_.resize(capacity);
  // A ComError becomes an ordinary false; other exceptions pass through.
  try {
    int32_t size = static_cast<int32_t>(jpeg_.size());
    if (!SaveJPGToBuffer(*source, jpeg_.data(), size, quality_)) return false;
    chunk = std::span<const uint8_t>(jpeg_.data(), static_cast<size_t>(size));
    return true;
  } catch (const ComError&) {
    return false;
  }
}

}  // namespace vorlane
