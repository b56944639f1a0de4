/*
 * Scales a frame by picking one source pixel for each target pixel, without blending. Column
 * offsets are worked out once and reused for every row. Rows keep their memory order, so a
 * bottom-up source gives a bottom-up target.
 */
#include "avi/frame_resize.h"

#include <algorithm>

namespace vorlane {

void NearestResizer::Resize(const FrameView& source, int32_t width, int32_t height, std::span<uint8_t> target,
                            int32_t targetStride) {
  const float horizontal = static_cast<float>(source.width) / static_cast<float>(width);
  const float vertical = static_cast<float>(source.height) / static_cast<float>(height);

  columnOffsets_.resize(static_cast<size_t>(width));
  for (int32_t j = 0; j < width; ++j) {
    // Going from 5 columns to 3, the factor is about 1.667 and the columns taken are 0, 1 and 3.
    // The minimum keeps single-precision rounding from stepping past the last column.
    const int32_t column = std::min(static_cast<int32_t>(static_cast<float>(j) * horizontal), source.width - 1);
    columnOffsets_[static_cast<size_t>(j)] = static_cast<size_t>(column) * 3;
  }

  for (int32_t i = 0; i < height; ++i) {
    const int32_t sourceRow = std::min(static_cast<int32_t>(static_cast<float>(i) * vertical), source.height - 1);
    const uint8_t* from = source.bits.data() + static_cast<size_t>(sourceRow) * static_cast<size_t>(source.stride);
    uint8_t* to = target.data() + static_cast<size_t>(i) * static_cast<size_t>(targetStride);
    for (size_t offset : columnOffsets_) {
      to[0] = from[offset];
      to[1] = from[offset + 1];
      to[2] = from[offset + 2];
      to += 3;
    }
  }
}

}  // namespace vorlane
