/*
 * Compares blocks with a vector kernel where one fits the block size, else pixel by pixel. Both
 * kinds overwrite the stored values as they compare, so a frame must be scanned just once.
 */
#include "motion_scan.h"

#include "motion_scan_grid.h"
#include "motion_scan_vector.h"
#include "simd.h"

namespace vorlane::motion {
namespace {

// Any block size and pixel size, one pixel at a time.
class PlainKernel {
 public:
  static constexpr bool kPairs = false;
  static constexpr int32_t kSize = 0;  // any block size

  explicit PlainKernel(const ScanJob& job)
      : size_(job.blockSize), bytesPerPixel_(job.bytesPerPixel), rowStep_(job.rowStep), threshold_(job.threshold) {}

  VORLANE_ALWAYS_INLINE int64_t CompareFirst(const uint8_t* corner, uint8_t* previous) {
    return Compare(corner, previous);
  }

  VORLANE_ALWAYS_INLINE int64_t Compare(const uint8_t* corner, uint8_t* previous) {
    int64_t changed = 0;
    for (int32_t j = 0; j < size_; ++j) {
      const uint8_t* pixel = corner + j * rowStep_;
      for (int32_t i = 0; i < size_; ++i, pixel += bytesPerPixel_, ++previous) {
        const uint8_t value = PixelValue(pixel[0], pixel[1], pixel[2]);
        const int32_t difference = value > *previous ? value - *previous : *previous - value;
        // Gathers differences below the threshold too, so one altered value makes AllIdentical
        // false.
        differed_ |= difference;
        // A threshold of 0 or less counts each pixel as changed, one above 255 none.
        changed += difference >= threshold_ ? 1 : 0;
        *previous = value;
      }
    }
    return changed;
  }

  bool AllIdentical() const { return differed_ == 0; }

 private:
  int32_t size_;
  int32_t bytesPerPixel_;
  ptrdiff_t rowStep_;
  int32_t threshold_;
  int32_t differed_ = 0;
};

}  // namespace

void ScanBlocks(const ScanJob& job, ScanTotals& totals) {
  // False comes back before a block is touched, so the plain walk still finds the earlier stored
  // values.
  if (ScanBlocksVector(job, totals)) return;
  PlainKernel kernel(job);
  WalkGrid(job, kernel, totals);
}

}  // namespace vorlane::motion
