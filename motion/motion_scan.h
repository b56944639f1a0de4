// The block comparison behind Motion: arguments are checked by the caller, so the scan trusts them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "motion_grid.h"

namespace vorlane::motion {

struct ScanJob {
  uint8_t* top = nullptr;      // first pixel of image row 0
  ptrdiff_t rowStep = 0;       // bytes from image row y to row y + 1 (negative when bottom-up)
  int32_t bytesPerPixel = 3;
  int32_t blockSize = 4;
  int32_t stepSize = 4;
  Grid grid;
  int32_t threshold = 0;
  int32_t markColour = -1;     // 0x00BBGGRR; negative: no marks
  bool countMap = false;
  const uint8_t* mask = nullptr;  // one byte per grid position, not 0 = skip; null: none
  uint8_t* previousValues = nullptr;
  uint32_t* mapCounters = nullptr;
};

struct ScanTotals {
  int32_t examined = 0;
  int32_t noise = 0;
  int32_t moving = 0;
  int64_t sumX = 0;
  int64_t sumY = 0;
  bool allIdentical = true;  // every examined pixel value equalled its stored one
};

// The one-byte value of a pixel: top five bits of green, top two of blue, top one of red.
inline uint8_t PixelValue(uint8_t blue, uint8_t green, uint8_t red) {
  return static_cast<uint8_t>((green & 0xF8) | ((blue >> 5) & 0x06) | (red >> 7));
}

// Compares every unmasked block, stores its values, marks and counts moving blocks.
void ScanBlocks(const ScanJob& job, ScanTotals& totals);

}  // namespace vorlane::motion
