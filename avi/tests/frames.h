// Test frames: bottom-up 24-bit noise with a chosen row stride, camera-like scenes in sections,
// and their top-down form as a bgr24 decode gives it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "avi/frame_view.h"
#include "imaging/dib_section.h"
#include "platform/data/bytes.h"

namespace vorlane::testing {

struct StridedFrame {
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
inline StridedFrame NoiseFrame(int32_t width, int32_t height, uint32_t seed, int32_t stride = 0) {
  StridedFrame frame{width, height, stride ? stride : PaddedStride(width), {}};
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

// Rows top-down, width x 3 bytes each.
inline Bytes TopDown(const DIBSection& section) {
  const FrameView view{section.Bits(), section.Width(), section.Height(), section.BytesPerScanLine()};
  return StridedFrame{view.width, view.height, view.stride, Bytes(view.bits.begin(), view.bits.end())}.TopDown();
}

// A smooth scene (gradients and a bright box that moves with the seed) with mild noise: what a
// camera gives, and what JPEG keeps well.
inline DIBSection SceneSection(int32_t width, int32_t height, uint32_t seed) {
  DIBSection section;
  section.Create(width, height);
  uint32_t noise = seed + 17;
  const int32_t boxLeft = static_cast<int32_t>(seed * 7 % static_cast<uint32_t>(width));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const int jitter = static_cast<int>(noise >> 29) - 4;
      const bool inBox = x >= boxLeft && x < boxLeft + width / 5 && y > height / 3 && y < height / 2;
      uint8_t* pixel = section.PointerToPixel(x, y);
      const double wave = 40 * std::sin((x + 3.0 * seed) / 23.0) + 30 * std::cos(y / 17.0);
      pixel[0] = static_cast<uint8_t>(std::clamp(90 + static_cast<int>(wave) + jitter, 0, 255));
      pixel[1] = static_cast<uint8_t>(std::clamp(inBox ? 230 : 120 + x * 60 / width + jitter, 0, 255));
      pixel[2] = static_cast<uint8_t>(std::clamp(inBox ? 220 : 70 + y * 90 / height + jitter, 0, 255));
    }
  }
  return section;
}

}  // namespace vorlane::testing
