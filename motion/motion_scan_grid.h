// The grid walk shared by the plain and the vector kernels: visits the unmasked blocks in order,
// has the kernel compare each, classifies them, and marks and counts the moving ones.
#pragma once

#include <algorithm>

#include "motion_scan.h"
#include "simd.h"

namespace vorlane::motion {

template <int32_t Rows>
VORLANE_ALWAYS_INLINE void Prefetch(const uint8_t* corner, ptrdiff_t rowStep) {
  for (int32_t r = 0; r < Rows; ++r) __builtin_prefetch(corner + r * rowStep);
}

// The sum of the positions of the set bits.
VORLANE_ALWAYS_INLINE int64_t SumOfBitIndices(uint64_t bits) {
  constexpr uint64_t kPositionBit[6] = {0xAAAAAAAAAAAAAAAAULL, 0xCCCCCCCCCCCCCCCCULL, 0xF0F0F0F0F0F0F0F0ULL,
                                        0xFF00FF00FF00FF00ULL, 0xFFFF0000FFFF0000ULL, 0xFFFFFFFF00000000ULL};
  int64_t sum = 0;
  for (int b = 0; b < 6; ++b) sum += int64_t{__builtin_popcountll(bits & kPositionBit[b])} << b;
  return sum;
}

// Totals of the moving blocks.
struct RunOutputs {
  int32_t moving = 0;
  int64_t sumX = 0;
  int64_t sumY = 0;
};

// kernel.Compare(corner, previous) compares the block whose top-left pixel is at corner with the
// values at previous, stores its own there and returns how many pixels changed; CompareFirst does
// the same for the block at x = 0, and with Kernel::kPairs, ComparePair writes the counts of two
// neighbouring unmasked blocks. kernel.AllIdentical() tells afterwards whether every value
// equalled its stored one. Kernel::kSize is the block size when it is fixed (at most 15, so counts
// fit a byte), else 0.
template <class Kernel, bool HasMask>
VORLANE_ALWAYS_INLINE void WalkRows(const ScanJob& j, Kernel& kernel, ScanTotals& totals) {
  constexpr bool kByteCounts = Kernel::kSize != 0;
  const int64_t area = kByteCounts ? Kernel::kSize * Kernel::kSize : int64_t{j.blockSize} * j.blockSize;
  // 2 <= changed < area / 4 as one unsigned comparison.
  const int64_t noiseSpan = std::max<int64_t>(area / 4 - 2, 0);
  const int64_t movingLimit = area / 2 + 1;
  const ptrdiff_t blockStride = ptrdiff_t{j.stepSize} * j.bytesPerPixel;
  const auto colour = static_cast<uint32_t>(j.markColour);
  uint8_t* previous = j.previousValues;
  int32_t noise = 0;
  RunOutputs out;
  for (int32_t row = 0; row < j.grid.rows; ++row) {
    const int32_t y = row * j.stepSize;
    uint8_t* line = j.top + ptrdiff_t{y} * j.rowStep;
    // The next band's rows are fetched while this one is compared: each band starts new memory
    // streams, which the hardware prefetcher picks up too late on narrow frames.
    const ptrdiff_t nextBand = row + 1 < j.grid.rows ? ptrdiff_t{j.stepSize} * j.rowStep : 0;
    const uint8_t* rowMask = HasMask ? j.mask + int64_t{row} * j.grid.cols : nullptr;
    // Columns go in runs of 64: results are classified after the run, and moving blocks handled
    // from a bit set, so no branch depends on a block's result.
    for (int32_t first = 0; first < j.grid.cols; first += 64) {
      const int32_t count = std::min(64, j.grid.cols - first);
      const auto masked = [&](int32_t i) VORLANE_INLINE_LAMBDA { return HasMask && rowMask[first + i] != 0; };
      alignas(32) uint8_t counts[64] = {};  // byte counts; masked blocks keep 0, which is quiet
      uint64_t movingBits = 0;
      const auto record = [&](int32_t i, int64_t changed) VORLANE_INLINE_LAMBDA {
        if constexpr (kByteCounts) {
          counts[i] = static_cast<uint8_t>(changed);
        } else {
          noise += static_cast<uint64_t>(changed - 2) < static_cast<uint64_t>(noiseSpan) ? 1 : 0;
          movingBits |= uint64_t{changed > movingLimit} << i;
        }
      };
      int32_t i = 0;
      if (first == 0) {
        if (!masked(0)) {
          record(0, kernel.CompareFirst(line, previous));
          previous += area;
        }
        i = 1;
      }
      while (i < count) {
        if (masked(i)) {
          ++i;
          continue;
        }
        uint8_t* corner = line + (first + i) * blockStride;
        if constexpr (Kernel::kPairs) {
          if (i + 1 < count && !masked(i + 1)) {
            // Every other pair spans at most 64 bytes of a row, so no cache line is missed.
            if ((i & 2) != 0) Prefetch<Kernel::kSize>(corner + nextBand, j.rowStep);
            kernel.ComparePair(corner, corner + blockStride, previous, counts + i);
            previous += 2 * area;
            i += 2;
            continue;
          }
        }
        if constexpr (kByteCounts) Prefetch<Kernel::kSize>(corner + nextBand, j.rowStep);
        record(i, kernel.Compare(corner, previous));
        previous += area;
        ++i;
      }
      if constexpr (kByteCounts) {
        uint64_t noiseBits = 0;
        for (int32_t k = 0; k < 64; k += 16) {
          const U8x16 c = Load16(counts + k);
          noiseBits |= uint64_t{MoveMask(c - 2 < static_cast<uint8_t>(noiseSpan))} << k;
          movingBits |= uint64_t{MoveMask(c > static_cast<uint8_t>(movingLimit))} << k;
        }
        noise += __builtin_popcountll(noiseBits);
      }
      const int32_t runMoving = __builtin_popcountll(movingBits);
      out.moving += runMoving;
      out.sumX += (int64_t{first} * runMoving + SumOfBitIndices(movingBits)) * j.stepSize;
      out.sumY += int64_t{y} * runMoving;
      // Blocks never overlap (blockSize <= stepSize), so no later block reads a mark.
      uint32_t* runCounters = j.countMap ? j.mapCounters + int64_t{row} * j.grid.cols + first : nullptr;
      uint8_t* runCorners = line + first * blockStride;
      for (uint64_t bits = movingBits; bits != 0; bits &= bits - 1) {
        const int32_t i = __builtin_ctzll(bits);
        if (runCounters != nullptr) ++runCounters[i];
        if (j.markColour >= 0) {
          uint8_t* corner = runCorners + i * blockStride;
          corner[0] = static_cast<uint8_t>(colour >> 16);
          corner[1] = static_cast<uint8_t>(colour >> 8);
          corner[2] = static_cast<uint8_t>(colour);
        }
      }
    }
  }
  totals.examined = static_cast<int32_t>((previous - j.previousValues) / area);
  totals.noise = noise;
  totals.moving = out.moving;
  totals.sumX = out.sumX;
  totals.sumY = out.sumY;
  totals.allIdentical = kernel.AllIdentical();
}

template <class Kernel>
VORLANE_ALWAYS_INLINE void WalkGrid(const ScanJob& job, Kernel& kernel, ScanTotals& totals) {
  // A local copy: writes through the frame and the buffers cannot alias it.
  const ScanJob j = job;
  if (j.mask != nullptr) {
    WalkRows<Kernel, true>(j, kernel, totals);
  } else {
    WalkRows<Kernel, false>(j, kernel, totals);
  }
}

}  // namespace vorlane::motion
