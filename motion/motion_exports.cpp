// Motion, MotionGrid and MotionBlockMask: argument checks around the block scan.
#include <algorithm>
#include <limits>

#include "buffer_checks.h"
#include "motion_grid.h"
#include "motion_scan.h"
#include "simd.h"
#include "vorlane/motion.h"

using namespace vorlane::motion;

namespace {

bool FrameConsistent(const MotionFrame& frame) {
  if (frame.pixels == nullptr || (frame.bytesPerPixel != 3 && frame.bytesPerPixel != 4)) return false;
  if (frame.width < 0 || frame.height < 0) return false;
  const int64_t rowBytes = int64_t{frame.width} * frame.bytesPerPixel;
  if (frame.stride < rowBytes) return false;
  return RowsSpan(frame.height, frame.stride, rowBytes) <= frame.length;
}

// Grids whose block index or counts would not fit the 32-bit results are refused.
bool GridFits(const Grid& grid) { return grid.Positions() <= std::numeric_limits<int32_t>::max(); }

// With few noise blocks the threshold creeps down to 3 while nothing moves and up when something
// does; with many it goes up. t + 1 cannot overflow: noise or motion needs t <= 255.
int32_t AdaptedThreshold(int32_t threshold, int32_t noise, int32_t moving) {
  if (noise < 20) {
    if (moving > 0) return threshold + 1;
    return threshold > 3 ? threshold - 1 : threshold;
  }
  return noise > 50 ? threshold + 1 : threshold;
}

// The blocks a mask leaves examined (its zero bytes), sixteen at a time (built for AVX2 too, where
// the bit count is one instruction instead of a call).
VORLANE_VECTOR_CLONES size_t CountZeroBytes(const uint8_t* bytes, size_t length) {
  size_t zeros = 0;
  size_t i = 0;
  for (; i + 16 <= length; i += 16) zeros += static_cast<size_t>(__builtin_popcount(MoveMask(Load16(bytes + i) == 0)));
  for (; i < length; ++i) zeros += bytes[i] == 0 ? 1 : 0;
  return zeros;
}

int64_t AddWrapping(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

}  // namespace

extern "C" int32_t Motion(const MotionFrame* frame, int32_t blockSize, int32_t stepSize, int32_t* threshold,
                          int32_t markColour, int32_t mapFlag, int32_t* blocksChecked, int64_t* sumX,
                          int64_t* sumY, const uint8_t* maskBlocks, size_t maskBlocksLength,
                          uint8_t* previousValues, size_t previousValuesLength, uint32_t* mapCounters,
                          size_t mapCountersLength) {
  if (!ValidBlockSizes(blockSize, stepSize)) return kRefused;
  if (frame == nullptr || threshold == nullptr || blocksChecked == nullptr || sumX == nullptr || sumY == nullptr)
    return kRefused;
  if (!FrameConsistent(*frame)) return kRefused;
  if (frame->width < blockSize || frame->height < blockSize) return 0;

  const Grid grid = GridOf(frame->width, frame->height, stepSize);
  if (!GridFits(grid)) return kRefused;
  const auto positions = static_cast<size_t>(grid.Positions());
  if (maskBlocks != nullptr && maskBlocksLength < positions) return kRefused;
  const size_t examined =
      maskBlocks == nullptr ? positions : CountZeroBytes(maskBlocks, positions);
  // Below the frame's own pixel count, as the blocks of an examined grid lie inside the frame.
  const size_t valueBytes = examined * static_cast<size_t>(blockSize) * static_cast<size_t>(blockSize);
  if (valueBytes > 0 && (previousValues == nullptr || previousValuesLength < valueBytes)) return kRefused;
  const bool countMap = mapFlag == 1;
  if (countMap && positions > 0 && (mapCounters == nullptr || mapCountersLength < positions)) return kRefused;

  ScanJob job;
  const bool bottomUp = frame->bottomUp != 0;
  job.top = frame->pixels + (bottomUp ? ptrdiff_t{frame->height - 1} * frame->stride : 0);
  job.rowStep = bottomUp ? -ptrdiff_t{frame->stride} : ptrdiff_t{frame->stride};
  job.bytesPerPixel = frame->bytesPerPixel;
  job.blockSize = blockSize;
  job.stepSize = stepSize;
  job.grid = grid;
  job.threshold = *threshold;
  job.markColour = markColour;
  job.countMap = countMap;
  job.mask = maskBlocks;
  job.previousValues = previousValues;
  job.mapCounters = mapCounters;
  ScanTotals totals;
  ScanBlocks(job, totals);

  *blocksChecked = totals.examined;
  *sumX = AddWrapping(*sumX, totals.sumX);
  *sumY = AddWrapping(*sumY, totals.sumY);
  if (!totals.allIdentical) *threshold = AdaptedThreshold(job.threshold, totals.noise, totals.moving);
  return totals.moving;
}

extern "C" int32_t MotionGrid(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize, int32_t* cols,
                              int32_t* rows) {
  if (!ValidBlockSizes(blockSize, stepSize) || width < 0 || height < 0 || cols == nullptr || rows == nullptr)
    return kRefused;
  const Grid grid = GridOf(width, height, stepSize);
  *cols = grid.cols;
  *rows = grid.rows;
  return 0;
}

extern "C" int32_t MotionBlockMask(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize,
                                   const MotionRect* rects, size_t rectCount, uint8_t* maskBlocks,
                                   size_t maskBlocksLength) {
  if (!ValidBlockSizes(blockSize, stepSize) || width < 0 || height < 0) return kRefused;
  if (rects == nullptr && rectCount > 0) return kRefused;
  const Grid grid = GridOf(width, height, stepSize);
  if (!GridFits(grid)) return kRefused;
  const auto positions = static_cast<size_t>(grid.Positions());
  if (positions > 0 && (maskBlocks == nullptr || maskBlocksLength < positions)) return kRefused;
  return static_cast<int32_t>(FillBlockMask(grid, blockSize, stepSize, rects, rectCount, maskBlocks));
}
