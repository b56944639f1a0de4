// Size checks shared by the exports: every refusal is decided before anything is written.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlane::motion {

inline constexpr int32_t kRefused = -1;

// Bytes that rows of rowBytes need at a stride when the last row's padding is never touched.
inline uint64_t RowsSpan(int64_t rows, int64_t stride, int64_t rowBytes) {
  return rows <= 0 ? 0 : static_cast<uint64_t>((rows - 1) * stride + rowBytes);
}

// Row stride of a 24-bit image: 3 bytes a pixel rounded up to a multiple of 4.
inline int64_t Stride24(int32_t width) { return (int64_t{width} * 3 + 3) & ~int64_t{3}; }

}  // namespace vorlane::motion
