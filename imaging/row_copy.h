// Copying picture rows in reverse order (top-down to bottom-up and back) at memcpy's speed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlane {

// Copies `rows` rows of `rowBytes` bytes from `source` (rows `sourceStride` apart) to `target`
// (rows `targetStride` apart), the first source row becoming the last target row.
void CopyRowsReversed(const uint8_t* source, size_t sourceStride, uint8_t* target, size_t targetStride,
                      size_t rowBytes, size_t rows);

// As CopyRowsReversed from 32-bit 0xffRRGGBB pixels (QImage::Format_RGB32) to BGR bytes.
void CopyRgb32RowsReversed(const uint8_t* source, size_t sourceStride, uint8_t* target, size_t targetStride,
                           size_t width, size_t rows);

}  // namespace vorlane
