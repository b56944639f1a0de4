// The grid walk shared by the plain and the vector kernels: visits unmasked blocks in order, hands
// each to a block kernel, and classifies it as noise or moving.
#pragma once

#include "motion_scan.h"
#include "simd.h"

namespace vorlane::motion {

struct BlockResult {
  int64_t changed;  // pixels whose value moved by at least the threshold
  bool identical;   // every value equalled its stored one
};

// block(corner, firstColumn, previous) compares the block whose top-left pixel is at corner and
// whose stored values start at previous.
template <class Kernel>
VORLANE_ALWAYS_INLINE void WalkGrid(const ScanJob& job, ScanTotals& totals, Kernel&& block) {
  const int64_t area = int64_t{job.blockSize} * job.blockSize;
  const int64_t noiseLimit = area / 4;
  const int64_t movingLimit = area / 2 + 1;
  const bool marks = job.markColour >= 0;
  const auto colour = static_cast<uint32_t>(job.markColour);
  uint8_t* previous = job.previousValues;
  int64_t index = 0;
  for (int32_t row = 0; row < job.grid.rows; ++row) {
    const int32_t y = row * job.stepSize;
    uint8_t* line = job.top + ptrdiff_t{y} * job.rowStep;
    for (int32_t col = 0; col < job.grid.cols; ++col, ++index) {
      if (job.mask != nullptr && job.mask[index] != 0) continue;
      const int32_t x = col * job.stepSize;
      uint8_t* corner = line + ptrdiff_t{x} * job.bytesPerPixel;
      const BlockResult result = block(corner, col == 0, previous);
      previous += area;
      ++totals.examined;
      totals.allIdentical = totals.allIdentical && result.identical;
      if (result.changed > 1 && result.changed < noiseLimit) ++totals.noise;
      if (result.changed > movingLimit) {
        ++totals.moving;
        totals.sumX += x;
        totals.sumY += y;
        // Blocks never overlap (blockSize <= stepSize), so a mark is never read by a later block.
        if (marks) {
          corner[0] = static_cast<uint8_t>(colour >> 16);
          corner[1] = static_cast<uint8_t>(colour >> 8);
          corner[2] = static_cast<uint8_t>(colour);
        }
        if (job.countMap) ++job.mapCounters[index];
      }
    }
  }
}

}  // namespace vorlane::motion
