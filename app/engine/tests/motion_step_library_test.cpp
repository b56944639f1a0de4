// The motion step on the real library, loaded by its file name.
#include <gtest/gtest.h>

#include <cstring>

#include "app/engine/detection/motion_step.h"
#include "app/engine/tests/motion_step_fixture.h"

namespace vorlane {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

class MotionStepLibraryTest : public testing::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    ASSERT_TRUE(detector_.Available()) << detector_.Unavailable();
    ApplyDefaults(settings_, {});
    settings_.OverlayCrossHairs = false;
  }

  // A grey frame with a bright 24-pixel square at (x, y), picture coordinates.
  void Paint(int x, int y) {
    ASSERT_TRUE(picture_.Create(kWidth, kHeight));
    std::memset(picture_.PointerToBits(), 100, picture_.Bits().size());
    for (int row = y; row < y + 24; ++row) {
      std::memset(picture_.PointerToPixel(x, kHeight - 1 - row), 200, 24 * 3);
    }
  }

  MotionStepResult Analyse() {
    const MotionStepResult result = step_.Analyse(picture_, settings_, state_);
    if (state_.FramesToSkip > 0) --state_.FramesToSkip;
    return result;
  }

  LibraryMotionDetector detector_{VORLANE_MOTION_FILE};
  MotionStep step_{detector_, clock_};
  Settings settings_;
  MonitoringState state_;
  DIBSection picture_;
};

TEST_F(MotionStepLibraryTest, AMovedSquareTriggersAroundBothPlaces) {
  Paint(20, 20);
  EXPECT_FALSE(Analyse().trigger);
  Paint(100, 60);
  const MotionStepResult moved = Analyse();
  EXPECT_TRUE(moved.trigger);
  EXPECT_EQ(moved.moving, 2 * 36);  // 6 x 6 blocks where it left, 6 x 6 where it arrived
  EXPECT_EQ(moved.checked, 39 * 29);
  EXPECT_EQ(moved.centreX, (30 + 110) / 2);
  EXPECT_EQ(moved.centreY, (30 + 70) / 2);
  EXPECT_FALSE(Analyse().trigger) << "the same frame again";
}

TEST_F(MotionStepLibraryTest, MaskedBlocksAreNotCompared) {
  settings_.Masks.Add(Mask(StoredMask{true, false, 0.6, 0.45, 0.2, 0.3, false, 0}));  // 96..128 x 54..90
  Paint(20, 20);
  Analyse();
  Paint(100, 60);
  const MotionStepResult moved = Analyse();
  EXPECT_EQ(moved.moving, 36);
  EXPECT_EQ(moved.centreX, 30);
  EXPECT_EQ(moved.centreY, 30);
  EXPECT_EQ(moved.checked, 39 * 29 - 8 * 10);  // corners 96..124 by 52..88
}

}  // namespace
}  // namespace vorlane
