/*
 * Checks the rules the motion step adds around a detector whose answers are scripted. Each Frame
 * call queues one answer, analyses the picture and then lowers the skip count, so the tests see
 * triggers, the stored level, buffer sizes and log lines frame by frame. Settings, state and the
 * step itself live through a test, and changes made in a loop add up from case to case. Most tests
 * call Warm first, because the first frame is skipped.
 */
#include "app/engine/detection/motion_step.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "app/engine/tests/motion_step_fixture.h"

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedMotion;

// The sums are the added x and y positions of the moving blocks; divided by the number moving they
// give the centre. Without a level the detector reports no adapted threshold.
ScriptedMotion Answer(int32_t moving, int32_t checked, int64_t sumX = 0, int64_t sumY = 0,
                      std::optional<int32_t> level = std::nullopt, bool refuse = false) {
  return {moving, checked, sumX, sumY, level, refuse};
}

// 50 of 100 blocks moving around (20, 12), the level adapted to 30.
const ScriptedMotion kMotion = Answer(50, 100, 50 * 20, 50 * 12, 30);

class MotionStepTest : public testing::MotionStepFixture {
 protected:
  // Past the skip of the first frame.
  void Warm() {
    // The first frame builds the buffers and asks for one skipped frame, which Frame then counts
    // down to 0.
    Frame();
    ASSERT_EQ(state_.FramesToSkip, 0);
  }
  bool PictureIsBlack() const {
    for (uint8_t byte : picture_.Bits()) {
      if (byte != 0) return false;
    }
    return true;
  }
};

TEST_F(MotionStepTest, FirstFrameAfterAChangeNeitherTriggersNorStoresTheLevel) {
  // The changes are void functions because ASSERT_TRUE can only be used where nothing is returned.
  // A failed one leaves the lambda, not the test.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"monitoring starts", [&] { state_.FramesToSkip = 1; }},
      {"video size", [&] { ASSERT_TRUE(picture_.Create(80, 60)); }},
      {"block size", [&] { settings_.DetectionBlockSize = 2; }},
      {"step size", [&] { settings_.DetectionStepSize = 8; }},
      {"mask edit", [&] { settings_.Masks.Add(Mask(StoredMask{true, false, 0, 0, 0.5, 0.5, false, 0})); }},
  };
  Warm();
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    change();
    // Set back in each round, since the second frame of the round before stored 30. Otherwise an
    // adapted level stored too early could not be seen.
    settings_.DetectionLogicLevel = 20;
    const MotionStepResult skipped = Frame(kMotion);
    EXPECT_FALSE(skipped.trigger);
    // A skipped frame still reports its moving blocks; only the trigger and the adapted level are
    // held back.
    EXPECT_EQ(skipped.moving, 50);
    EXPECT_EQ(settings_.DetectionLogicLevel, 20);
    const MotionStepResult next = Frame(kMotion);
    EXPECT_TRUE(next.trigger);
    EXPECT_EQ(settings_.DetectionLogicLevel, 30);
  }
}

TEST_F(MotionStepTest, TriggersOnlyAboveTheTriggerCount) {
  Warm();
  settings_.DetectionLogicTrigger = 10;
  // The count must be exceeded: 10 moving blocks against a trigger of 10 are not enough.
  EXPECT_FALSE(Frame(Answer(10, 100)).trigger);
  EXPECT_TRUE(Frame(Answer(11, 100)).trigger);
}

TEST_F(MotionStepTest, CloudFilterCancelsWhenTooManyCheckedBlocksMove) {
  struct Case {
    float level;
    int32_t moving;
    bool trigger;
  };
  Warm();
  // At 0.8 the limit is 80 of 100 checked blocks: 80 still triggers and 81 is cancelled. At 1.0
  // the filter can never cancel, as no more than all blocks can move. A level of 0 does not turn
  // the filter off but cancels on the first moving block.
  for (const Case& c : {Case{0.8F, 81, false}, Case{0.8F, 80, true}, Case{1.0F, 100, true}, Case{0, 11, false}}) {
    settings_.DetectionCloudFilterLevel = c.level;
    const MotionStepResult result = Frame(Answer(c.moving, 100, c.moving, c.moving));
    EXPECT_EQ(result.trigger, c.trigger) << c.level << " " << c.moving;
    // A cancelled trigger still reports how many blocks were checked.
    EXPECT_EQ(result.checked, 100);
  }
}

TEST_F(MotionStepTest, AdaptedLevelIsClampedBeforeItIsStored) {
  struct Case {
    bool limit;
    int32_t max;
    int32_t min;
    int32_t adapted;
    int32_t stored;
  };
  Warm();
  // A bound of -1 switches off that side only, so 300 passes a maximum of -1 and 2 passes a
  // minimum of -1. With the limit off, both bounds are ignored.
  for (const Case& c : {Case{true, 255, 5, 300, 255}, Case{true, -1, 5, 300, 300}, Case{true, 255, 5, 2, 5},
                        Case{true, 255, -1, 2, 2}, Case{false, 255, 5, 300, 300}, Case{true, 255, 5, 21, 21}}) {
    settings_.DetectionLogicLevelLimit = c.limit;
    settings_.DetectionLogicLevelMax = c.max;
    settings_.DetectionLogicLevelMin = c.min;
    settings_.DetectionLogicLevel = 20;
    Frame(Answer(0, 100, 0, 0, c.adapted));
    EXPECT_EQ(settings_.DetectionLogicLevel, c.stored) << c.limit << " " << c.max << " " << c.min << " " << c.adapted;
  }
  ASSERT_FALSE(detector_.Calls().empty());
  // The detector was given the level from before the frame; the adapted 21 was stored only
  // afterwards.
  EXPECT_EQ(detector_.Calls().back().threshold, 20);
}

TEST_F(MotionStepTest, CentroidRoundsHalvesToEven) {
  struct Case {
    int32_t moving;
    int64_t sumX;
    int64_t sumY;
    int32_t x;
    int32_t y;
  };
  Warm();
  // 5 / 2 = 2.5 goes to 2 and 7 / 2 = 3.5 goes to 4, while 11 / 3 goes to 4 as the nearest. With
  // no moving blocks the centre is (0, 0), without a division.
  for (const Case& c : {Case{2, 5, 7, 2, 4}, Case{4, 10, 6, 2, 2}, Case{3, 10, 11, 3, 4}, Case{0, 0, 0, 0, 0}}) {
    const MotionStepResult result = Frame(Answer(c.moving, 100, c.sumX, c.sumY));
    EXPECT_EQ(result.centreX, c.x) << c.sumX << "/" << c.moving;
    EXPECT_EQ(result.centreY, c.y) << c.sumY << "/" << c.moving;
  }
}

TEST_F(MotionStepTest, CrossHairsOnlyOnATriggerAwayFromTheCorner) {
  settings_.OverlayCrossHairsStyle = CrossHairsSmall;
  settings_.OverlayCrossHairsColour = 0x0000FF;
  Warm();
  // A centre of (0, 0) still triggers but draws nothing.
  EXPECT_TRUE(Frame(Answer(11, 100, 0, 0)).trigger);
  EXPECT_TRUE(PictureIsBlack()) << "centroid at (0, 0)";
  EXPECT_FALSE(Frame(Answer(10, 100, 10 * 30, 10 * 24)).trigger);
  EXPECT_TRUE(PictureIsBlack()) << "no trigger";
  settings_.OverlayCrossHairs = false;
  Frame(Answer(11, 100, 11 * 30, 11 * 24));
  EXPECT_TRUE(PictureIsBlack()) << "crosshairs off";

  // 100 moving blocks: Size sqrt(100) + 10 = 20 pixels each way from (30, 24).
  settings_.OverlayCrossHairs = true;
  // All 100 checked blocks move here, which the cloud filter lets through only at level 1.
  settings_.DetectionCloudFilterLevel = 1;
  EXPECT_TRUE(Frame(Answer(100, 100, 100 * 30, 100 * 24)).trigger);
  const QImage drawn = picture_.SaveToPicture();
  const QRgb red = qRgb(255, 0, 0);
  // The arms run from 30 - 20 = 10 to 30 + 20 = 50 across and from 24 - 20 = 4 to 24 + 20 = 44
  // down, ends included. The pixels just beyond must not be red.
  EXPECT_EQ(drawn.pixel(10, 24), red);
  EXPECT_EQ(drawn.pixel(50, 24), red);
  EXPECT_EQ(drawn.pixel(30, 4), red);
  EXPECT_EQ(drawn.pixel(30, 44), red);
  EXPECT_NE(drawn.pixel(9, 24), red);
  EXPECT_NE(drawn.pixel(51, 24), red);
  EXPECT_NE(drawn.pixel(30, 3), red);
  EXPECT_NE(drawn.pixel(30, 45), red);
}

TEST_F(MotionStepTest, BlockAndStepAreClampedAndSizeTheBuffers) {
  struct Case {
    int32_t block;
    int32_t step;
    int32_t usedBlock;
    int32_t usedStep;
    int32_t columns;  // of 64 x 48: corners while x < 64 - step
    int32_t rows;
  };
  // The step is raised to at least 1 first, then the block is held between 1 and that step, so 3/0
  // ends as 1/1. With step 4 the corners are 0, 4 to 56 across and 0, 4 to 40 down, giving 15 x
  // 11. A step as wide as the picture leaves no positions.
  for (const Case& c : {Case{4, 4, 4, 4, 15, 11}, Case{8, 4, 4, 4, 15, 11}, Case{0, 4, 1, 4, 15, 11},
                        Case{3, 0, 1, 1, 63, 47}, Case{-2, -3, 1, 1, 63, 47}, Case{2, 8, 2, 8, 7, 5},
                        Case{5, 64, 5, 64, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.block) + "/" + std::to_string(c.step));
    settings_.DetectionBlockSize = c.block;
    settings_.DetectionStepSize = c.step;
    Frame();
    // The second frame uses unchanged settings, so the log counts below also show that a repeat is
    // not logged again.
    Frame();
    ASSERT_FALSE(detector_.Calls().empty());
    const testing::MotionCall& call = detector_.Calls().back();
    EXPECT_EQ(call.blockSize, c.usedBlock);
    EXPECT_EQ(call.stepSize, c.usedStep);
    EXPECT_EQ(step_.GridColumns(), c.columns);
    EXPECT_EQ(step_.GridRows(), c.rows);
    const auto positions = static_cast<size_t>(c.columns * c.rows);
    // One value is kept for each pixel of a block: 15 x 11 positions with block size 4 need 165 x
    // 16 = 2640.
    EXPECT_EQ(call.previousValuesLength, positions * c.usedBlock * c.usedBlock);
    EXPECT_EQ(call.mapCountersLength, positions);
    EXPECT_EQ(step_.MotionMap().size(), positions);
  }
  EXPECT_EQ(LogCount("Motion block size 8 and step size 4 out of range: using block size 4 and step size 4"), 1);
  EXPECT_EQ(LogCount("Motion block size 3 and step size 0 out of range: using block size 1 and step size 1"), 1);
  // The four are 8/4, 0/4, 3/0 and -2/-3; the other pairs are within range.
  EXPECT_EQ(LogCount("out of range"), 4) << "each setting logged once";
}

TEST_F(MotionStepTest, BuffersAreRemadeOnlyOnChangeAndRestartTheMap) {
  settings_.MapEnabled = true;
  // Returns true when the buffers were made anew. That also asks for a skipped frame and records
  // the clearing time of the map, in the settings and in the step.
  EXPECT_TRUE(step_.EnsureMotionBuffers(64, 48, settings_, state_));
  EXPECT_EQ(state_.FramesToSkip, 1);
  EXPECT_EQ(settings_.MapLastClear, OleNow(clock_));
  EXPECT_EQ(step_.MapLastClear(), OleNow(clock_));
  // Cleared by hand, so the next call can show that unchanged sizes ask for no new skip.
  state_.FramesToSkip = 0;
  EXPECT_FALSE(step_.EnsureMotionBuffers(64, 48, settings_, state_));
  EXPECT_EQ(state_.FramesToSkip, 0);

  Frame(Answer(3, 100));  // the first frame still builds the mask blocks and skips
  Frame(Answer(3, 100));
  EXPECT_EQ(detector_.Calls().front().mapFlag, 0) << "a skipped frame is not counted";
  EXPECT_EQ(detector_.Calls().back().mapFlag, 1);
  // Two frames were analysed but only the second was counted, hence 1.
  EXPECT_EQ(step_.MotionMap()[2], 1U);

  // Moves the clock, so that the new clearing time differs from the old one.
  clock_.Advance(1h);
  settings_.DetectionBlockSize = 2;
  EXPECT_TRUE(step_.EnsureMotionBuffers(64, 48, settings_, state_));
  EXPECT_EQ(step_.MotionMap()[2], 0U);
  EXPECT_EQ(settings_.MapLastClear, OleNow(clock_));
  EXPECT_EQ(LogCount("Allocating memory for 64 x 48"), 1) << "logged for size changes only";
  EXPECT_TRUE(step_.EnsureMotionBuffers(32, 48, settings_, state_));
  EXPECT_EQ(LogCount("Allocating memory for 32 x 48"), 1);
}

TEST_F(MotionStepTest, MaskBlocksAreRebuiltOnlyWhenTheirInputsChange) {
  settings_.Masks.Add(Mask(StoredMask{true, false, 0, 0, 0.25, 0.25, false, 0}));  // 16 x 12 pixels
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(detector_.BlockMaskCalls(), 1);
  ASSERT_EQ(detector_.LastMaskRects().size(), 1U);
  EXPECT_EQ(detector_.LastMaskRects()[0].right, 16);
  EXPECT_EQ(detector_.LastMaskRects()[0].bottom, 12);
  const std::vector<uint8_t>& mask = detector_.Calls().back().maskBlocks;
  ASSERT_EQ(mask.size(), 15U * 11U);
  // With step 4, column 3 starts at x = 12, inside the 16 pixel wide mask, and column 4 at x = 16,
  // just outside. Row 2 starts at y = 8, inside, and row 3 at y = 12, outside.
  EXPECT_EQ(mask[0], 1);
  EXPECT_EQ(mask[3], 1);
  EXPECT_EQ(mask[4], 0);
  EXPECT_EQ(mask[2 * 15 + 3], 1);
  EXPECT_EQ(mask[3 * 15], 0);

  struct Change {
    const char* name;
    std::function<void()> apply;
    bool rebuilt;  // the block map is made again
    bool skipped;  // the next frame starts afresh
  };
  // A colour does not alter which blocks are masked, so nothing restarts. Turning off the last
  // mask needs no new block map, yet the compared blocks change, so the next frame is skipped all
  // the same.
  const Change changes[] = {
      {"region", [&] { settings_.Masks.Item(1).SetWidth(0.5); }, true, true},
      {"size", [&] { ASSERT_TRUE(picture_.Create(80, 60)); }, true, true},
      {"block", [&] { settings_.DetectionBlockSize = 2; }, true, true},
      {"step", [&] { settings_.DetectionStepSize = 8; }, true, true},
      {"colour only", [&] { settings_.Masks.Item(1).SetColour(0xFF); }, false, false},
      {"mask off", [&] { settings_.Masks.Item(1).SetEnabled(false); }, false, true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    const int32_t calls = detector_.BlockMaskCalls();
    c.apply();
    EXPECT_EQ(Frame(kMotion).trigger, !c.skipped);
    // A second frame runs before the count is checked, so a map rebuilt on each frame would show.
    // It also leaves no skip over for the next change.
    Frame();
    EXPECT_EQ(detector_.BlockMaskCalls(), calls + (c.rebuilt ? 1 : 0));
  }
  EXPECT_TRUE(detector_.Calls().back().maskBlocks.empty()) << "no enabled mask leaves every block compared";
}

TEST_F(MotionStepTest, PassesHighlightColourAndTheFrameInPlace) {
  Warm();
  settings_.OverlayHighlightBlocks = true;
  settings_.OverlayHighlightColour = 0x7F123456;
  Frame();
  // Only the low 24 bits of the colour are passed on, which keeps -1 free to mean that no blocks
  // are marked.
  EXPECT_EQ(detector_.Calls().back().markColour, 0x123456);
  settings_.OverlayHighlightBlocks = false;
  Frame();
  EXPECT_EQ(detector_.Calls().back().markColour, -1);
  EXPECT_EQ(detector_.Calls().back().width, 64);
  EXPECT_EQ(detector_.Calls().back().height, 48);
}

TEST_F(MotionStepTest, ARefusedCallIsNoMotionAndLoggedOnce) {
  Warm();
  settings_.DetectionLogicLevel = 20;
  for (int i = 0; i < 3; ++i) {
    // The answer carries counts and a level along with the refusal, and none of them may reach the
    // result or the settings.
    const MotionStepResult result = Frame(Answer(50, 100, 500, 500, 30, true));
    EXPECT_FALSE(result.trigger);
    EXPECT_EQ(result.moving, 0);
    EXPECT_EQ(result.centreX, 0);
  }
  EXPECT_EQ(settings_.DetectionLogicLevel, 20);
  EXPECT_EQ(LogCount("Motion comparison refused for 64 x 48, block size 4, step size 4: no motion is detected"), 1);
  // A good call in between ends the run of refusals, so the next one is reported again.
  EXPECT_TRUE(Frame(kMotion).trigger);
  Frame(Answer(0, 0, 0, 0, std::nullopt, true));
  EXPECT_EQ(LogCount("Motion comparison refused"), 2) << "a refusal after a good call is logged again";
}

TEST_F(MotionStepTest, AMissingLibraryIsNoMotionAndLoggedOnce) {
  detector_.SetUnavailable("libvorlane-motion.so: cannot open shared object file");
  settings_.Masks.Add(Mask(StoredMask{true, false, 0, 0, 0.25, 0.25, false, 0}));
  // Three frames must give one log line, although the detector is missing each time. It is never
  // called, and no grid or map is set up.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Frame(kMotion).trigger);
  EXPECT_TRUE(detector_.Calls().empty());
  EXPECT_EQ(step_.GridColumns(), 0);
  EXPECT_TRUE(step_.MotionMap().empty());
  EXPECT_EQ(LogCount("Motion detection library not available (libvorlane-motion.so: cannot open shared object "
                     "file): no motion is detected"),
            1);
}

TEST_F(MotionStepTest, AnEmptyPictureIsNotAnalysed) {
  DIBSection empty;
  EXPECT_FALSE(step_.Analyse(empty, settings_, state_).trigger);
  // The empty picture is turned away before the grid is asked for or buffers are allocated.
  EXPECT_EQ(detector_.GridCalls(), 0);
  EXPECT_EQ(LogCount("Allocating"), 0);
}

}  // namespace
}  // namespace vorlane
