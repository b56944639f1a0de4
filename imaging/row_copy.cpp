#include "imaging/row_copy.h"

#include <cstring>

namespace vorlane {

// Rows are copied with memcpy, so the writes stay in the cache for the reader that usually follows
// (an encoder, a painter), as a single memcpy of the picture does.
void CopyRowsReversed(const uint8_t* source, size_t sourceStride, uint8_t* target, size_t targetStride,
                      size_t rowBytes, size_t rows) {
  if (rows == 0) return;
  const uint8_t* last = source + (rows - 1) * sourceStride;
  for (size_t y = 0; y < rows; ++y) std::memcpy(target + y * targetStride, last - y * sourceStride, rowBytes);
}

void CopyRgb32RowsReversed(const uint8_t* source, size_t sourceStride, uint8_t* target, size_t targetStride,
                           size_t width, size_t rows) {
  if (rows == 0) return;
  uint8_t* last = target + (rows - 1) * targetStride;
  for (size_t y = 0; y < rows; ++y) {
    const uint8_t* from = source + y * sourceStride;
    uint8_t* to = last - y * targetStride;
    // Little-endian 0xffRRGGBB is the bytes B, G, R, ff: keep the first three of each.
    for (size_t x = 0; x < width; ++x, from += 4, to += 3) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
}

}  // namespace vorlane
