/*
 * Turns pixel rectangles into a byte mask over the block grid: each non-empty rectangle becomes a
 * column range and a row range clipped to the grid, and the bytes where they cross are set to 1.
 */
#include "motion_grid.h"

#include <algorithm>
#include <cstring>

namespace vorlane::motion {
namespace {

// Rounds down for negative a, where / rounds toward zero: -1 / 4 must give -1, or a span ending at
// 0 would touch block 0. Expects b > 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

struct IndexRange {
  int64_t first;
  int64_t last;  // inclusive; empty when last < first
};

// Grid indices i whose span [i * step, i * step + blockSize) meets [low, high).
IndexRange Touching(int64_t low, int64_t high, int32_t blockSize, int32_t stepSize, int32_t count) {
  // With blockSize 4, stepSize 8 and [5, 17), first is floor(1 / 8) + 1 = 1 and last is floor(16 /
  // 8) = 2.
  const int64_t first = std::max<int64_t>(FloorDiv(low - blockSize, stepSize) + 1, 0);
  const int64_t last = std::min<int64_t>(FloorDiv(high - 1, stepSize), int64_t{count} - 1);
  return {first, last};
}

}  // namespace

int64_t FillBlockMask(const Grid& grid, int32_t blockSize, int32_t stepSize, const MotionRect* rects,
                      size_t rectCount, uint8_t* maskBlocks) {
  const int64_t positions = grid.Positions();
  if (positions == 0) return 0;
  std::memset(maskBlocks, 0, static_cast<size_t>(positions));
  for (size_t i = 0; i < rectCount; ++i) {
    const MotionRect& rect = rects[i];
    if (rect.right <= rect.left || rect.bottom <= rect.top) continue;
    const IndexRange cols = Touching(rect.left, rect.right, blockSize, stepSize, grid.cols);
    const IndexRange rows = Touching(rect.top, rect.bottom, blockSize, stepSize, grid.rows);
    for (int64_t row = rows.first; row <= rows.last; ++row) {
      for (int64_t col = cols.first; col <= cols.last; ++col) maskBlocks[row * grid.cols + col] = 1;
    }
  }
  // Counted at the end, as overlapping rectangles may set the same byte twice.
  return std::count(maskBlocks, maskBlocks + positions, uint8_t{1});
}

}  // namespace vorlane::motion
