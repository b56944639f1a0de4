// Test frames: bottom-up 24-bit noise with a chosen row stride, and their top-down form.
#pragma once

#include <cstdint>
#include <cstring>

#include "avi/frame_view.h"
#include "platform/bytes.h"

namespace vorlane::testing {

struct TestFrame {
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  Bytes bits;  // padding bytes hold 0xEE, so a reader that takes them shows up

  FrameView View() const { return {bits, width, height, stride}; }

  // Rows top-down, width x 3 bytes each: what a bgr24 decode of the frame gives.
  Bytes TopDown() const {
    Bytes out(static_cast<size_t>(width) * 3 * static_cast<size_t>(height));
    for (int32_t row = 0; row < height; ++row) {
      std::memcpy(out.data() + static_cast<size_t>(height - 1 - row) * width * 3,
                  bits.data() + static_cast<size_t>(row) * stride, static_cast<size_t>(width) * 3);
    }
    return out;
  }
};

// Noise that differs per seed; `stride` 0 means rows padded to 4 bytes.
inline TestFrame NoiseFrame(int32_t width, int32_t height, uint32_t seed, int32_t stride = 0) {
  TestFrame frame{width, height, stride ? stride : PaddedStride(width), {}};
  frame.bits.assign(static_cast<size_t>(frame.stride) * height, 0xEE);
  uint32_t state = seed * 2654435761u + 1;
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t i = 0; i < width * 3; ++i) {
      state = state * 1664525u + 1013904223u;
      frame.bits[static_cast<size_t>(row) * frame.stride + i] = static_cast<uint8_t>(state >> 24);
    }
  }
  return frame;
}

}  // namespace vorlane::testing
