// The block grid, the outputs of a call and masked blocks.
#include <gtest/gtest.h>

#include "motion_rig.h"

namespace vorlane::testing {
namespace {

TEST(MotionGrid, CountsPositionsBeforeTheLastStep) {
  struct Case {
    int32_t width, height, blockSize, stepSize;
    int32_t cols, rows;
  };
  // A position counts while its corner plus one step stays below the frame size, which gives (size
  // - 1) / step in whole numbers: 319 / 4 = 79, but 320 / 4 = 80. A 4 x 4 frame therefore has no
  // block at step 4, and in the last case the step of 9 decides, not the block size: 99 / 9 = 11.
  const Case cases[] = {
      {320, 240, 4, 4, 79, 59}, {321, 241, 4, 4, 80, 60}, {324, 244, 4, 4, 80, 60},
      {4, 4, 4, 4, 0, 0},       {5, 5, 4, 4, 1, 1},       {3, 20, 4, 4, 0, 4},
      {10, 3, 1, 2, 4, 1},      {0, 0, 1, 1, 0, 0},       {100, 100, 3, 9, 11, 11},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that a count of 0 is really written.
    int32_t cols = -1;
    int32_t rows = -1;
    EXPECT_EQ(MotionGrid(c.width, c.height, c.blockSize, c.stepSize, &cols, &rows), 0);
    EXPECT_EQ(cols, c.cols) << c.width << " x " << c.height << " step " << c.stepSize;
    EXPECT_EQ(rows, c.rows) << c.width << " x " << c.height << " step " << c.stepSize;
  }
}

TEST(MotionGrid, LastColumnsAndRowsAreNeverExamined) {
  MotionRig rig(320, 240, 4, 4);
  rig.frame.Fill(kBright);
  EXPECT_EQ(rig.Run(), 79 * 59);
  EXPECT_EQ(rig.checked, 79 * 59);
  // Corners x = 0, 4, ..., 312 in each of 59 rows; y = 0, 4, ..., 232 in each of 79 columns.
  EXPECT_EQ(rig.sumX, int64_t{59} * 4 * (78 * 79 / 2));
  EXPECT_EQ(rig.sumY, int64_t{79} * 4 * (58 * 59 / 2));

  // The last examined block covers x = 312..315 and y = 232..235, so the bright strips from 316
  // and 236 on lie just outside the grid.
  MotionRig edges(320, 240, 4, 4);
  for (int32_t y = 0; y < 240; ++y)
    for (int32_t x = 316; x < 320; ++x) edges.frame.Set(x, y, kBright);
  for (int32_t y = 236; y < 240; ++y)
    for (int32_t x = 0; x < 320; ++x) edges.frame.Set(x, y, kBright);
  EXPECT_EQ(edges.Run(), 0);
  EXPECT_EQ(edges.threshold, 10);  // nothing examined changed
}

TEST(MotionGrid, FrameNoTallerThanTheStepChecksNothing) {
  // Both heights hold a whole block of 4, but (6 - 1) / 6 leaves no row.
  for (const int32_t height : {4, 6}) {
    MotionRig rig(40, height, 4, 6);
    rig.frame.Fill(kBright);
    rig.threshold = 5;
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.checked, 0);
    EXPECT_EQ(rig.threshold, 5);
  }
}

TEST(MotionGrid, FrameBelowTheBlockSizeTouchesNothing) {
  for (const auto& [width, height] : {std::pair{3, 20}, std::pair{20, 3}}) {
    MotionRig rig(width, height, 4, 4);
    rig.frame.Fill(kBright);
    // With marks and counters switched on and the sums preset, work on any block would leave a
    // trace.
    rig.markColour = 0x123456;
    rig.mapFlag = 1;
    rig.sumX = 11;
    rig.sumY = 12;
    const std::vector<uint8_t> before = rig.frame.Bytes();
    EXPECT_EQ(rig.Run(), 0);
    // No count can be -7, so the call did not write this output; a frame that holds a block but no
    // grid row gets 0 instead.
    EXPECT_EQ(rig.checked, -7);
    EXPECT_EQ(rig.threshold, 10);
    EXPECT_EQ(rig.sumX, 11);
    EXPECT_EQ(rig.sumY, 12);
    EXPECT_EQ(rig.frame.Bytes(), before);
  }
}

TEST(MotionOutputs, SumsAreAddedTo) {
  MotionRig rig(13, 13, 4, 4);
  // The corners are (4, 8) and (8, 0), which add 12 to the x sum and 8 to the y sum.
  rig.PaintBlock(1, 2, 16);
  rig.PaintBlock(2, 0, 16);
  rig.sumX = 1000;
  rig.sumY = -5;
  EXPECT_EQ(rig.Run(), 2);
  EXPECT_EQ(rig.sumX, 1000 + 4 + 8);
  EXPECT_EQ(rig.sumY, -5 + 8 + 0);
}

TEST(MotionOutputs, SumsPassThirtyTwoBits) {
  // 1999 x 599 moving blocks at step 2: the x sum is about 2.4e9.
  MotionRig rig(4000, 1200, 2, 2, 4);
  rig.frame.Fill(kBright);
  EXPECT_EQ(rig.Run(), 1999 * 599);
  // A row adds 2 * (0 + ... + 1998) = 3,994,002, and 599 rows make 2,392,407,198, more than a
  // signed 32-bit integer holds. The int64_t factor comes first so that the expected product is
  // computed in 64 bits too.
  EXPECT_EQ(rig.sumX, int64_t{599} * 1998 * 1999);
  EXPECT_EQ(rig.sumY, int64_t{1999} * 598 * 599);
}

TEST(MotionOutputs, CounterIndexIncludesMaskedPositions) {
  for (const int32_t mapFlag : {0, 1, 2}) {
    MotionRig rig(13, 9, 4, 4);  // 3 x 2 blocks
    rig.MaskRects({{0, 0, 1, 1}});
    for (int32_t col = 0; col < 3; ++col) rig.PaintBlock(col, 0, 16);
    rig.PaintBlock(1, 1, 16);
    rig.mapFlag = mapFlag;
    EXPECT_EQ(rig.Run(), 3);
    EXPECT_EQ(rig.checked, 5);
    // The index is row * 3 + column, so the block at column 1, row 1 counts in slot 4. Slot 0
    // stays 0 although its block was painted, because it is masked.
    const std::vector<uint32_t> counted{0, 1, 1, 0, 1, 0};
    EXPECT_EQ(rig.counters, mapFlag == 1 ? counted : std::vector<uint32_t>(6, 0)) << "map flag " << mapFlag;
  }
}

TEST(MotionOutputs, MarksLandOnTheBlockCornerInEveryLayout) {
  for (const int32_t bytesPerPixel : {3, 4}) {
    for (const bool bottomUp : {false, true}) {
      MotionRig rig(12, 12, 4, 4, bytesPerPixel, bottomUp);
      rig.frame.FillBytes(0xAB);
      // This run stores the plain fill as the values to compare with, so only the two blocks
      // painted next move.
      rig.Run();
      rig.PaintBlock(1, 0, 16);
      rig.PaintBlock(0, 1, 16, {0x10, 0x20, 0x30});
      // Copying the whole buffer before the marks are drawn lets the comparison catch a stray
      // write anywhere, including the fourth byte of a marked pixel.
      std::vector<uint8_t> expected = rig.frame.Bytes();
      rig.markColour = 0x00332211;  // 0x00BBGGRR
      EXPECT_EQ(rig.Run(), 2);
      for (const auto& [x, y] : {std::pair{4, 0}, std::pair{0, 4}}) {
        const auto offset = static_cast<size_t>(rig.frame.At(x, y) - rig.frame.Bytes().data());
        expected[offset] = 0x33;
        expected[offset + 1] = 0x22;
        expected[offset + 2] = 0x11;
      }
      EXPECT_EQ(rig.frame.Bytes(), expected) << bytesPerPixel << " bytes a pixel, bottom-up " << bottomUp;
    }
  }
}

TEST(MotionMask, BlockMaskFromRectangles) {
  struct Case {
    const char* name;
    int32_t blockSize;
    std::vector<MotionRect> rects;
    std::vector<uint8_t> expected;  // 3 x 2 blocks at step 4
  };
  // Right and bottom edges are exclusive. Blocks start at x = 0, 4, 8 and y = 0, 4; with size 2
  // the first covers x = 0..1, so a rectangle over x = 2..3 falls between blocks. The rectangle
  // {0, 7, 5, 8} reaches x = 4 and thus marks blocks 3 and 4.
  const Case cases[] = {
      {"one pixel of block 0", 4, {{3, 3, 4, 4}}, {1, 0, 0, 0, 0, 0}},
      {"one pixel of block 1", 4, {{4, 0, 5, 1}}, {0, 1, 0, 0, 0, 0}},
      {"right edge equal to x", 4, {{0, 0, 4, 4}}, {1, 0, 0, 0, 0, 0}},
      {"bottom edge equal to y", 4, {{0, 0, 1, 4}}, {1, 0, 0, 0, 0, 0}},
      {"outside the frame", 4, {{-10, -10, 0, 0}, {13, 9, 20, 20}}, {0, 0, 0, 0, 0, 0}},
      {"empty", 4, {{5, 5, 5, 9}, {8, 8, 2, 2}}, {0, 0, 0, 0, 0, 0}},
      {"everything", 4, {{-1, -1, 100, 100}}, {1, 1, 1, 1, 1, 1}},
      {"two rectangles", 4, {{9, 0, 10, 1}, {0, 7, 5, 8}}, {0, 0, 1, 1, 1, 0}},
      {"gap between small blocks", 2, {{2, 0, 4, 9}}, {0, 0, 0, 0, 0, 0}},
      {"inside a small block", 2, {{5, 5, 6, 6}}, {0, 0, 0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    // The fill of 7 shows that the call writes the zeros as well as the ones.
    std::vector<uint8_t> mask(6, 7);
    const int32_t marked = MotionBlockMask(13, 9, c.blockSize, 4, c.rects.data(), c.rects.size(), mask.data(),
                                           mask.size());
    EXPECT_EQ(mask, c.expected) << c.name;
    EXPECT_EQ(marked, std::count(c.expected.begin(), c.expected.end(), 1)) << c.name;
  }
}

TEST(MotionMask, SkippedBlockKeepsItsValuesAndCounter) {
  MotionRig rig(13, 5, 4, 4);  // 3 blocks in a row
  rig.MaskRects({{7, 3, 8, 4}});  // one pixel of block 1
  for (int32_t col = 0; col < 3; ++col) rig.PaintBlock(col, 0, 16);
  rig.mapFlag = 1;
  EXPECT_EQ(rig.Run(), 2);
  EXPECT_EQ(rig.checked, 2);
  EXPECT_EQ(rig.counters, (std::vector<uint32_t>{1, 0, 1}));
  // Block 2's values follow block 0's directly; the last block's room stays untouched.
  EXPECT_EQ(std::count(rig.previous.begin(), rig.previous.begin() + 32, 0xFF), 32);
  // A 4 x 4 block stores 16 bytes, one a pixel. Two examined blocks fill 32 of the 48, and a
  // masked block takes up no slot.
  EXPECT_EQ(std::count(rig.previous.begin() + 32, rig.previous.end(), 0), 16);
}

TEST(MotionMask, StoredValuesShiftWhenTheMaskChanges) {
  MotionRig rig(13, 5, 4, 4);
  const Bgr shades[] = {{0, 0x10, 0}, {0, 0x80, 0}, {0, 0xF0, 0}};
  for (int32_t col = 0; col < 3; ++col) rig.PaintBlock(col, 0, 16, shades[col]);
  // Reads the first stored byte of slot n as it stands at the time of the call.
  const auto slot = [&](int32_t n) { return rig.previous[static_cast<size_t>(n) * 16]; };
  rig.threshold = 8;

  EXPECT_EQ(rig.Run(), 3);
  EXPECT_EQ((std::vector<int>{slot(0), slot(1), slot(2)}), (std::vector<int>{0x10, 0x80, 0xF0}));

  // The threshold is set again before each run because a run with motion and few noise blocks
  // raises it.
  rig.threshold = 8;
  rig.MaskRects({{4, 0, 8, 4}});  // block 1 skipped: block 2 compares with block 1's values
  // Block 2 has 0xF0 = 240 against the stored 0x80 = 128, a difference of 112, so it moves. Slot 2
  // is not written and keeps 0xF0 from the first run.
  EXPECT_EQ(rig.Run(), 1);
  EXPECT_EQ((std::vector<int>{slot(0), slot(1), slot(2)}), (std::vector<int>{0x10, 0xF0, 0xF0}));

  rig.threshold = 8;
  rig.mask.clear();  // block 1 back: it compares with block 2's values
  // Run adds to the sum, so it is cleared to make the 4 below name the one block that moved. Block
  // 1 differs from slot 1, while block 2 finds its own 0xF0 still in slot 2.
  rig.sumX = 0;
  EXPECT_EQ(rig.Run(), 1);
  EXPECT_EQ(rig.sumX, 4);
}

}  // namespace
}  // namespace vorlane::testing
