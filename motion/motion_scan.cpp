#include "motion_scan.h"

#include "motion_scan_grid.h"
#include "motion_scan_vector.h"

namespace vorlane::motion {
namespace {

// Any block size and pixel size, one pixel at a time.
void ScanPlain(const ScanJob& job, ScanTotals& totals) {
  const int32_t size = job.blockSize;
  const int32_t bpp = job.bytesPerPixel;
  const int32_t threshold = job.threshold;
  WalkGrid(job, totals, [&](const uint8_t* corner, bool, uint8_t* previous) {
    BlockResult result{0, true};
    for (int32_t j = 0; j < size; ++j) {
      const uint8_t* pixel = corner + ptrdiff_t{j} * job.rowStep;
      for (int32_t i = 0; i < size; ++i, pixel += bpp, ++previous) {
        const uint8_t value = PixelValue(pixel[0], pixel[1], pixel[2]);
        const int32_t difference = value > *previous ? value - *previous : *previous - value;
        result.identical = result.identical && difference == 0;
        result.changed += difference >= threshold ? 1 : 0;
        *previous = value;
      }
    }
    return result;
  });
}

}  // namespace

void ScanBlocks(const ScanJob& job, ScanTotals& totals) {
  if (!ScanBlocksVector(job, totals)) ScanPlain(job, totals);
}

}  // namespace vorlane::motion
