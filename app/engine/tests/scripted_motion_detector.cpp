/*
 * Answers motion queries from a queue of prepared results, while the grid arithmetic behind sizes,
 * masks and buffer checks is real. Motion logs its arguments, takes the next queued answer, checks
 * sizes and buffers, and then writes its results. MotionGrid and MotionBlockMask work from their
 * arguments and take nothing from the queue. A caller can size its buffers from MotionGrid, since
 * Motion and MotionBlockMask refuse shorter ones.
 */
#include "app/engine/tests/scripted_motion_detector.h"

#include <algorithm>

namespace vorlane::testing {
namespace {

constexpr int32_t kRefused = -1;

// Positions divides by the step, so this check must come first; it also keeps neighbouring blocks
// from overlapping.
bool ValidSizes(int32_t blockSize, int32_t stepSize) { return blockSize >= 1 && stepSize >= blockSize; }

// Block corners at 0, step, 2 * step, ... while corner < extent - step.
int32_t Positions(int32_t extent, int32_t step) { return extent > step ? (extent - 1) / step : 0; }

// Edges are half open: a block at 16 of size 8 covers 16 to 23 and misses a rectangle whose right
// is 16. An empty rectangle hits nothing.
bool Overlaps(const MotionRect& r, int32_t x, int32_t y, int32_t blockSize) {
  return r.left < r.right && r.top < r.bottom && x < r.right && x + blockSize > r.left && y < r.bottom &&
         y + blockSize > r.top;
}

}  // namespace

int32_t ScriptedMotionDetector::Motion(const MotionFrame& frame, int32_t blockSize, int32_t stepSize,
                                       int32_t& threshold, int32_t markColour, int32_t mapFlag,
                                       int32_t& blocksChecked, int64_t& sumX, int64_t& sumY,
                                       std::span<const uint8_t> maskBlocks, std::span<uint8_t> previousValues,
                                       std::span<uint32_t> mapCounters) {
  calls_.push_back({frame.width, frame.height, blockSize, stepSize, threshold, markColour, mapFlag,
                    std::vector<uint8_t>(maskBlocks.begin(), maskBlocks.end()), previousValues.size(),
                    mapCounters.size()});
  // The answer is taken before the checks, so a refused call uses it up too.
  ScriptedMotion answer;
  if (!script_.empty()) {
    answer = script_.front();
    script_.pop_front();
  }
  if (!Available() || answer.refuse || !ValidSizes(blockSize, stepSize)) return kRefused;
  const auto positions =
      static_cast<size_t>(Positions(frame.width, stepSize)) * static_cast<size_t>(Positions(frame.height, stepSize));
  const auto masked = static_cast<size_t>(std::count_if(maskBlocks.begin(), maskBlocks.end(),
                                                        [](uint8_t b) { return b != 0; }));
  if (!maskBlocks.empty() && maskBlocks.size() < positions) return kRefused;
  // The cap stops the unsigned difference from wrapping when the mask has more marked bytes than
  // the grid has blocks. With 12 positions and 5 masked, 7 remain, so a block size of 8 needs 7 *
  // 64 = 448 previous values.
  const size_t examined = positions - std::min(masked, positions);
  if (previousValues.size() < examined * static_cast<size_t>(blockSize) * static_cast<size_t>(blockSize))
    return kRefused;
  if (mapFlag == 1 && mapCounters.size() < positions) return kRefused;

  // No refusal follows from here on, so a refused call leaves the caller's values untouched. The
  // checked count is replaced, while the sums are added to.
  blocksChecked = answer.checked;
  sumX += answer.sumX;
  sumY += answer.sumY;
  if (answer.level) threshold = *answer.level;
  if (mapFlag == 1) {
    // A negative count becomes 0 before the unsigned cast. The first entries of the map are
    // raised, whichever blocks the mask excludes.
    const size_t counted = std::min(static_cast<size_t>(std::max(answer.moving, 0)), positions);
    for (size_t k = 0; k < counted; ++k) ++mapCounters[k];
  }
  return answer.moving;
}

int32_t ScriptedMotionDetector::MotionGrid(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize,
                                           int32_t& cols, int32_t& rows) {
  ++gridCalls_;
  if (!Available() || !ValidSizes(blockSize, stepSize) || width < 0 || height < 0) return kRefused;
  // With a step of 16, a width of 64 gives 63 / 16 = 3 columns at 0, 16 and 32; a width of 65
  // gives 4.
  cols = Positions(width, stepSize);
  rows = Positions(height, stepSize);
  return 0;
}

int32_t ScriptedMotionDetector::MotionBlockMask(int32_t width, int32_t height, int32_t blockSize,
                                                int32_t stepSize, std::span<const MotionRect> rects,
                                                std::span<uint8_t> maskBlocks) {
  ++blockMaskCalls_;
  lastMaskRects_.assign(rects.begin(), rects.end());
  if (!Available() || !ValidSizes(blockSize, stepSize)) return kRefused;
  const int32_t cols = Positions(width, stepSize);
  const int32_t rows = Positions(height, stepSize);
  if (maskBlocks.size() < static_cast<size_t>(cols) * static_cast<size_t>(rows)) return kRefused;
  int32_t marked = 0;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < cols; ++c) {
      const bool hit = std::any_of(rects.begin(), rects.end(), [&](const MotionRect& rect) {
        return Overlaps(rect, c * stepSize, r * stepSize, blockSize);
      });
      maskBlocks[static_cast<size_t>(r) * cols + c] = hit ? 1 : 0;
      marked += hit ? 1 : 0;
    }
  }
  return marked;
}

}  // namespace vorlane::testing
