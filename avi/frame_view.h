// A 24-bit frame in memory: blue, green, red; rows bottom-up (the first row in memory is the
// bottom of the picture), each row `stride` bytes apart.
#pragma once

#include <cstdint>
#include <span>

namespace vorlane {

class DIBSection;

struct FrameView {
  std::span<const uint8_t> bits;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  // The section the bits belong to, when they come from one (lets encoders skip a copy).
  const DIBSection* section = nullptr;

  // Rows of width x 3 bytes, `stride` apart, all inside `bits`.
  bool IsValid() const {
    if (width < 1 || height < 1 || int64_t{stride} < int64_t{width} * 3) return false;
    return int64_t{stride} * (height - 1) + int64_t{width} * 3 <= static_cast<int64_t>(bits.size());
  }
};

// Rows of width x 3 bytes rounded up to a multiple of 4.
inline int32_t PaddedStride(int32_t width) { return static_cast<int32_t>((int64_t{width} * 3 + 3) & ~int64_t{3}); }

}  // namespace vorlane
