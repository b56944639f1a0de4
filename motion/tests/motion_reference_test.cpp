// The library against the plain model on random frames, sizes, masks and thresholds.
#include <gtest/gtest.h>

#include <random>

#include "motion_model.h"
#include "motion_rig.h"
#include "library_builds.h"

namespace vorlane::testing {
namespace {

// The whole case follows from the seed and the order of the draws, so a seed shown in a failure
// trace replays it. Adding or moving a draw changes every later value.
class Randomiser {
 public:
  explicit Randomiser(uint32_t seed) : engine_(seed) {}
  int32_t Between(int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(engine_); }
  bool Chance(int32_t percent) { return Between(1, 100) <= percent; }
  uint8_t Byte() { return static_cast<uint8_t>(Between(0, 255)); }

 private:
  std::mt19937 engine_;
};

// Gives zero to three rectangles that may overlap, start outside the frame, reach past it, or be
// empty or inverted, since a width or height can come out as 0 or -1.
std::vector<MotionRect> RandomRegion(Randomiser& random, int32_t width, int32_t height) {
  std::vector<MotionRect> region;
  const int32_t count = random.Between(0, 3);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t left = random.Between(-5, width + 2);
    const int32_t top = random.Between(-5, height + 2);
    region.push_back({left, top, left + random.Between(-1, width / 2 + 1), top + random.Between(-1, height / 2 + 1)});
  }
  return region;
}

// A new frame from the last: per block region a chance of real change, plus low-bit noise.
void NextFrame(Randomiser& random, TestFrame& frame, bool first) {
  // The patch size is drawn apart from the block size, so changed areas can cover a block only
  // partly and give counts on both sides of the noise and motion limits.
  const int32_t patch = random.Between(1, 6);
  const int32_t changePercent = random.Between(0, 100);
  for (int32_t py = 0; py < frame.Height(); py += patch) {
    for (int32_t px = 0; px < frame.Width(); px += patch) {
      const bool changes = first || random.Chance(changePercent);
      for (int32_t y = py; y < std::min(py + patch, frame.Height()); ++y) {
        for (int32_t x = px; x < std::min(px + patch, frame.Width()); ++x) {
          Bgr p = frame.Get(x, y);
          // Even in a changing patch about three pixels in ten keep their colour or get only the
          // low-bit noise below.
          if (changes && random.Chance(70)) {
            p = {random.Byte(), random.Byte(), random.Byte()};
          } else if (random.Chance(30)) {
            // The compared value keeps the top five bits of green and the top two of blue. Of this
            // noise only bit 3 of green survives, so a pixel's value moves by 8 or not at all,
            // which matters for thresholds near 8.
            p.green ^= static_cast<uint8_t>(random.Between(0, 15));
            p.blue ^= static_cast<uint8_t>(random.Between(0, 63));
          }
          frame.Set(x, y, p);
        }
      }
    }
  }
}

// Runs `calls` calls on successive frames through the library and the model; everything must agree.
void CompareWithModel(const MotionLibrary& library, Randomiser& random, TestFrame& frame, int32_t blockSize,
                      int32_t stepSize, int calls) {
  // The assertions here return from this helper only, so callers must test HasFatalFailure before
  // they go on.
  const int32_t width = frame.Width();
  const int32_t height = frame.Height();
  int32_t cols = 0;
  int32_t rows = 0;
  ASSERT_EQ(library.MotionGrid(width, height, blockSize, stepSize, cols, rows), 0);
  const size_t positions = static_cast<size_t>(cols) * static_cast<size_t>(rows);
  // Sized for a call without a mask. With one, the values are packed at the front, and the unused
  // tail must also stay equal in both copies.
  std::vector<uint8_t> previous(positions * static_cast<size_t>(blockSize * blockSize));
  std::vector<uint32_t> counters(positions);
  std::vector<uint8_t> mask(positions);

  ModelState model;
  model.threshold = random.Between(-1, 40);
  model.previous = previous;
  model.counters = counters;
  // Stays -1 on a frame smaller than a block, where the model returns before it sets the count;
  // the library must leave it alone too.
  model.checked = -1;
  // Starting away from zero shows whether the sums are added to or overwritten.
  model.sumX = random.Between(-100, 100);
  model.sumY = random.Between(-100, 100);
  int32_t threshold = model.threshold;
  int32_t checked = model.checked;
  int64_t sumX = model.sumX;
  int64_t sumY = model.sumY;
  std::vector<MotionRect> region = RandomRegion(random, width, height);

  for (int call = 0; call < calls; ++call) {
    SCOPED_TRACE(::testing::Message() << "call " << call << " " << width << "x" << height << " bs " << blockSize
                                      << " s " << stepSize << " bpp " << frame.BytesPerPixel()
                                      << (frame.BottomUp() ? " bottom-up" : ""));
    NextFrame(random, frame, call == 0);
    // A new region moves the place where later blocks find their stored values, so blocks get
    // compared with values of other blocks. Both sides must do this alike.
    if (random.Chance(30)) region = RandomRegion(random, width, height);
    if (random.Chance(20)) model.threshold = threshold = random.Between(-1, 40);
    const int32_t markColour = random.Chance(50) ? -1 : random.Between(0, 0xFFFFFF);
    // Only 1 turns the counters on; 0 and 2 must both leave them unchanged.
    const int32_t mapFlag = random.Between(0, 2);
    // The library gets block flags while the model gets the rectangles themselves, so a wrong flag
    // shows up as a difference below.
    ASSERT_GE(library.MotionBlockMask(width, height, blockSize, stepSize, region, mask), 0);
    // Copied before the library draws its marks, so both sides start from the same pixels.
    TestFrame modelFrame = frame;
    const int32_t expected = ModelMotion(modelFrame, blockSize, stepSize, markColour, mapFlag, region, model);
    const MotionFrame descriptor = frame.Descriptor();
    const int32_t moving = library.Motion(descriptor, blockSize, stepSize, threshold, markColour, mapFlag, checked,
                                          sumX, sumY, mask, previous, counters);
    ASSERT_EQ(moving, expected);
    ASSERT_EQ(threshold, model.threshold);
    ASSERT_EQ(checked, model.checked);
    ASSERT_EQ(sumX, model.sumX);
    ASSERT_EQ(sumY, model.sumY);
    ASSERT_EQ(previous, model.previous);
    ASSERT_EQ(counters, model.counters);
    // Compares the whole buffer, so a mark that spills into row padding or a fourth pixel byte is
    // caught.
    ASSERT_EQ(frame.Bytes(), modelFrame.Bytes());
  }
}

using MotionReference = LibraryBuilds;

TEST_P(MotionReference, LibraryMatchesThePlainModel) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    Randomiser random(seed);
    // Half the cases use the block sizes with vector kernels.
    const int32_t blockSize = random.Chance(50) ? (random.Chance(50) ? 4 : 8) : random.Between(1, 9);
    // Never below the block size, because such a grid is refused.
    const int32_t stepSize = random.Chance(50) ? blockSize : random.Between(blockSize, 9);
    // Odd sizes from 1 to 81 across and 1 to 61 down, so some frames are smaller than one block.
    const int32_t width = random.Between(0, 40) * 2 + 1;
    const int32_t height = random.Between(0, 30) * 2 + 1;
    const int32_t bytesPerPixel = random.Chance(50) ? 3 : 4;
    const int32_t stride = width * bytesPerPixel + random.Between(0, 5);
    // A buffer that ends at the last row's pixels shows any read past them.
    TestFrame frame(width, height, bytesPerPixel, random.Chance(50), stride, random.Chance(50));
    // Gives padding and fourth bytes a value other than the usual zero, which would show if they
    // were taken for colour.
    frame.FillBytes(random.Byte());
    CompareWithModel(Library(), random, frame, blockSize, stepSize, 4);
    if (HasFatalFailure()) return;
  }
}

TEST_P(MotionReference, TightFramesAtEveryWidthRemainder) {
  // The last block column of each width class, in frames that end at the last row's pixels.
  Randomiser random(7);
  for (const int32_t blockSize : {4, 8}) {
    for (const int32_t bytesPerPixel : {3, 4}) {
      for (const bool bottomUp : {false, true}) {
        // For blocks of 4, width 4 has no column, as a start must be below 4 - 4 = 0; widths 5 to
        // 8 have one and 9 to 12 have two. The height of one block plus 1 gives a single row.
        for (int32_t width = blockSize; width <= 3 * blockSize; ++width) {
          TestFrame frame(width, blockSize + 1, bytesPerPixel, bottomUp, width * bytesPerPixel, true);
          CompareWithModel(Library(), random, frame, blockSize, blockSize, 2);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

VORLANE_ON_LIBRARY_BUILDS(MotionReference);

}  // namespace
}  // namespace vorlane::testing
