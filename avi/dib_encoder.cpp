/*
 * Produces uncompressed AVI chunks, copying pixels only when the row layout requires it. The chunk
 * points either into the caller's frame or into packed_, so it lasts no longer than those bits, or
 * than the next call that repacks.
 */
#include "avi/dib_encoder.h"

#include <algorithm>
#include <cstring>

namespace vorlane {

AviStreamFormat DibEncoder::Format(int32_t width, int32_t height, uint32_t framesPerSecond) const {
  return {.width = width,
          .height = height,
          .framesPerSecond = framesPerSecond,
          .handler = MakeFourCC("DIB "),
          .compression = 0,
          .sizeImage = static_cast<uint32_t>(int64_t{PaddedStride(width)} * height),
          .chunkId = MakeFourCC("00db")};
}

bool DibEncoder::Encode(const FrameView& frame, std::span<const uint8_t>& chunk) {
  if (!frame.IsValid()) return false;
  const size_t stride = static_cast<size_t>(PaddedStride(frame.width));
  const size_t size = stride * static_cast<size_t>(frame.height);
  // IsValid accepts a last row without its padding, so the length is tested too: 5 x 2 pixels at
  // stride 16 are valid with 31 bytes, but the chunk needs 32.
  if (static_cast<size_t>(frame.stride) == stride && frame.bits.size() >= size) {
    chunk = frame.bits.first(size);
    return true;
  }
  packed_.resize(size);
  const size_t rowBytes = static_cast<size_t>(frame.width) * 3;
  for (size_t row = 0; row < static_cast<size_t>(frame.height); ++row) {
    uint8_t* target = packed_.data() + row * stride;
    std::memcpy(target, frame.bits.data() + row * static_cast<size_t>(frame.stride), rowBytes);
    // packed_ is reused, so padding could otherwise carry bytes from an earlier frame.
    std::fill(target + rowBytes, target + stride, uint8_t{0});
  }
  chunk = packed_;
  return true;
}

}  // namespace vorlane
