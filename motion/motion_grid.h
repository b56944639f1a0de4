// The block grid of the motion comparison and the per-block mask built from rectangles.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vorlane/motion.h"

namespace vorlane::motion {

struct Grid {
  int32_t cols = 0;
  int32_t rows = 0;
  int64_t Positions() const { return int64_t{cols} * rows; }
};

// Blocks of blockSize on a grid of stepSize fit only with 1 <= blockSize <= stepSize.
inline bool ValidBlockSizes(int32_t blockSize, int32_t stepSize) {
  return blockSize >= 1 && stepSize >= blockSize;
}

// Corners at 0, step, 2 * step, ... while corner < extent - step: ceil((extent - step) / step).
inline int32_t GridPositions(int32_t extent, int32_t step) {
  return extent > step ? (extent - 1) / step : 0;
}

inline Grid GridOf(int32_t width, int32_t height, int32_t stepSize) {
  return Grid{GridPositions(width, stepSize), GridPositions(height, stepSize)};
}

// Writes grid.Positions() bytes: 1 where the block shares a pixel with a rectangle, else 0.
// Returns the number of blocks marked. Arguments are checked by the caller.
int64_t FillBlockMask(const Grid& grid, int32_t blockSize, int32_t stepSize, const MotionRect* rects,
                      size_t rectCount, uint8_t* maskBlocks);

}  // namespace vorlane::motion
