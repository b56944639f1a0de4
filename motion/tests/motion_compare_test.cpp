// Pixel values, the noise and moving limits, and the threshold adaptation.
#include <gtest/gtest.h>

#include "motion_rig.h"

namespace vorlane::testing {
namespace {

TEST(MotionValue, ChangedWhenTheValueMovesByTheThreshold) {
  struct Case {
    Bgr before;
    Bgr after;
    int32_t threshold;
    bool changed;
  };
  const Case cases[] = {
      {kBlack, {0x00, 0x07, 0x00}, 1, false},  // low green bits are invisible
      {kBlack, {0x3F, 0x00, 0x7F}, 1, false},  // so are the low bits of blue and red
      {kBlack, {0x00, 0x00, 0x80}, 1, true},   // red's top bit counts 1
      {kBlack, {0x00, 0x00, 0x80}, 2, false},
      {kBlack, {0x40, 0x00, 0x00}, 2, true},  // blue's top bits count 2, 4, 6
      {kBlack, {0x40, 0x00, 0x00}, 3, false},
      {kBlack, {0x80, 0x00, 0x00}, 4, true},
      {kBlack, {0x80, 0x00, 0x00}, 5, false},
      {kBlack, {0xC0, 0x00, 0x00}, 6, true},
      {kBlack, {0xC0, 0x00, 0x00}, 7, false},
      {kBlack, {0x00, 0x08, 0x00}, 8, true},  // green weighs most
      {kBlack, {0x00, 0x08, 0x00}, 9, false},
      {kBlack, {0x00, 0xF8, 0x00}, 248, true},
      {kBlack, {0x00, 0xF8, 0x00}, 249, false},
      {{0x00, 0x10, 0x00}, {0x00, 0x08, 0x00}, 8, true},  // downwards counts alike
      {{0xFF, 0xFF, 0xFF}, kBlack, 255, true},
      {{0xFF, 0xFF, 0xFF}, kBlack, 256, false},
      {{0x12, 0x34, 0x56}, {0x12, 0x34, 0x56}, 0, true},  // a threshold <= 0: every pixel changed
      {{0x12, 0x34, 0x56}, {0x12, 0x34, 0x56}, -1, true},
      {{0x12, 0x34, 0x56}, {0x12, 0x34, 0x56}, 1, false},
  };
  for (const Case& c : cases) {
    // One 2 x 2 block; it moves only when all four pixels changed.
    MotionRig rig(3, 3, 2, 2);
    rig.frame.Fill(c.before);
    rig.Run();
    rig.frame.Fill(c.after);
    rig.threshold = c.threshold;
    EXPECT_EQ(rig.Run(), c.changed ? 1 : 0) << "threshold " << c.threshold << " green " << int{c.after.green};
  }
}

enum class Kind { Quiet, Noise, Moving };

TEST(MotionBands, NoiseAndMovingLimitsForEachBlockSize) {
  struct Case {
    int32_t blockSize;
    int32_t changed;
    Kind kind;
  };
  const Case cases[] = {
      {1, 1, Kind::Quiet},  // one changed pixel is neither noise nor motion
      {2, 2, Kind::Quiet},   {2, 3, Kind::Quiet},  {2, 4, Kind::Moving},
      {3, 2, Kind::Quiet},   {3, 5, Kind::Quiet},  {3, 6, Kind::Moving},
      {4, 1, Kind::Quiet},   {4, 2, Kind::Noise},  {4, 3, Kind::Noise},   {4, 4, Kind::Quiet},
      {4, 9, Kind::Quiet},   {4, 10, Kind::Moving}, {4, 16, Kind::Moving},
      {8, 1, Kind::Quiet},   {8, 2, Kind::Noise},  {8, 15, Kind::Noise},  {8, 16, Kind::Quiet},
      {8, 33, Kind::Quiet},  {8, 34, Kind::Moving}, {8, 64, Kind::Moving},
  };
  for (const Case& c : cases) {
    // 51 like blocks in a row: 51 noise blocks raise the threshold, quiet ones lower it.
    const int32_t size = c.blockSize;
    MotionRig rig(51 * size + 1, size + 1, size, size);
    ASSERT_EQ(rig.cols, 51);
    for (int32_t col = 0; col < rig.cols; ++col) rig.PaintBlock(col, 0, c.changed);
    rig.threshold = 4;
    const int32_t moving = rig.Run();
    const int32_t expectedMoving = c.kind == Kind::Moving ? 51 : 0;
    const int32_t expectedThreshold = c.kind == Kind::Quiet ? 3 : 5;
    EXPECT_EQ(moving, expectedMoving) << "block " << size << " changed " << c.changed;
    EXPECT_EQ(rig.threshold, expectedThreshold) << "block " << size << " changed " << c.changed;
  }
}

TEST(MotionAdaptation, ThresholdFollowsNoiseAndMotion) {
  struct Case {
    int32_t noise;
    int32_t moving;
    int32_t threshold;
    int32_t expected;
  };
  const Case cases[] = {
      {19, 0, 4, 3}, {19, 0, 3, 3}, {0, 0, 4, 3},  // few noise blocks, nothing moves: down, not below 3
      {19, 1, 4, 5}, {19, 1, 3, 4},                // few noise blocks, something moves: up
      {20, 0, 4, 4}, {20, 1, 4, 4},                // 20..50 noise blocks: unchanged
      {50, 0, 4, 4}, {50, 3, 4, 4},
      {51, 0, 4, 5}, {51, 2, 4, 5},                // more than 50: up, also with nothing moving
  };
  for (const Case& c : cases) {
    MotionRig rig(60 * 4 + 1, 5, 4, 4);
    // Noise blocks change 2 pixels, moving ones all 16, the rest 1 (changed, yet neither).
    for (int32_t col = 0; col < rig.cols; ++col) {
      rig.PaintBlock(col, 0, col < c.noise ? 2 : col < c.noise + c.moving ? 16 : 1);
    }
    rig.threshold = c.threshold;
    EXPECT_EQ(rig.Run(), c.moving) << "noise " << c.noise;
    EXPECT_EQ(rig.threshold, c.expected) << "noise " << c.noise << " moving " << c.moving << " t " << c.threshold;
  }
}

TEST(MotionAdaptation, IdenticalFrameLeavesTheThreshold) {
  MotionRig rig(41, 41, 4, 4);
  rig.frame.Fill({0x20, 0x90, 0x40});
  rig.threshold = 5;
  rig.Run();
  const int32_t adapted = rig.threshold;
  EXPECT_EQ(rig.Run(), 0);
  EXPECT_EQ(rig.checked, 100);
  EXPECT_EQ(rig.threshold, adapted);
}

TEST(MotionAdaptation, FirstCallComparesWithZero) {
  MotionRig bright(41, 41, 4, 4);
  bright.frame.Fill(kBright);
  bright.threshold = 5;
  EXPECT_EQ(bright.Run(), 100);
  EXPECT_EQ(bright.threshold, 6);

  MotionRig black(41, 41, 4, 4);
  black.threshold = 5;
  EXPECT_EQ(black.Run(), 0);
  EXPECT_EQ(black.checked, 100);
  EXPECT_EQ(black.threshold, 5);  // every pixel identical
}

}  // namespace
}  // namespace vorlane::testing
