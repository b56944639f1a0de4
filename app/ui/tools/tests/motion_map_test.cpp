// The motion map window over a real motion step whose detector counts every block as moving.
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/engine/detection/motion_step.h"
#include "app/engine/monitoring_state.h"
#include "app/engine/tests/engine_fakes.h"
#include "app/engine/tests/scripted_motion_detector.h"
#include "app/settings/field_table.h"
#include "app/settings/settings.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "app/ui/tools/motion_map.h"
#include "imaging/dib_section.h"

namespace vorlane {
namespace {

// The scripted detector, adding `add` to every map counter of each compared frame.
class CountingDetector final : public MotionDetector {
 public:
  // With the value 1, each map counter equals the number of compared frames, which lets the tests
  // predict the slider maximum exactly.
  uint32_t add = 1;
  bool Available() const override { return true; }
  std::string Unavailable() const override { return ""; }
  int32_t Motion(const MotionFrame& frame, int32_t blockSize, int32_t stepSize, int32_t& threshold,
                 int32_t markColour, int32_t mapFlag, int32_t& blocksChecked, int64_t& sumX, int64_t& sumY,
                 std::span<const uint8_t> maskBlocks, std::span<uint8_t> previousValues,
                 std::span<uint32_t> mapCounters) override {
    // The counters are raised only when the caller asks for the map, and before the call goes on
    // to the scripted detector, which receives the same spans.
    if (mapFlag) {
      for (uint32_t& counter : mapCounters) counter += add;
    }
    return inner.Motion(frame, blockSize, stepSize, threshold, markColour, mapFlag, blocksChecked, sumX, sumY,
                        maskBlocks, previousValues, mapCounters);
  }
  int32_t MotionGrid(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize, int32_t& cols,
                     int32_t& rows) override {
    return inner.MotionGrid(width, height, blockSize, stepSize, cols, rows);
  }
  int32_t MotionBlockMask(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize,
                          std::span<const MotionRect> rects, std::span<uint8_t> maskBlocks) override {
    return inner.MotionBlockMask(width, height, blockSize, stepSize, rects, maskBlocks);
  }
  testing::ScriptedMotionDetector inner;
};

// Frames are fed by hand through the real step, so the counters move only when a test calls
// Frames. The window reads them from the same step_ object.
class MotionMapTest : public testing::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    ApplyDefaults(settings_, {});
    settings_.MapEnabled = true;
    settings_.MapSettings = true;
    settings_.MapLowerThreshold = 0;
    // -1 stands for an upper threshold that follows the highest counter.
    settings_.MapUpperThreshold = -1;
    // The capture and the analysed picture have the same size.
    capture_.SetPicture(64, 48);
    ASSERT_TRUE(picture_.Create(64, 48));
    // The first frame makes the buffers and is skipped.
    Frames(1);
  }
  void TearDown() override {
    window_.reset();
    ProgramFolderTest::TearDown();
  }
  // The window is not shown here, so its timer does not start, and the tests call Update or
  // TimerTick themselves.
  MotionMapWindow& Open() {
    window_ = std::make_unique<MotionMapWindow>(MotionMapServices{&settings_, &step_, &state_, &capture_});
    return *window_;
  }
  // Counts FramesToSkip down after each frame. SetUp uses up the skipped first frame this way, so
  // that a later Frames(5) gives counters of exactly 5.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      step_.Analyse(picture_, settings_, state_);
      if (state_.FramesToSkip > 0) --state_.FramesToSkip;
    }
  }
  // A user's move: the value set while the slider is not held.
  static void Move(QSlider* slider, int value) { slider->setValue(value); }

  Settings settings_;
  MonitoringState state_;
  CountingDetector detector_;
  // The step takes the detector by reference, so detector_ has to be declared before it. The
  // window comes last because it points to the members above.
  MotionStep step_{detector_, clock_};
  testing::FakeFrameCapture capture_;
  DIBSection picture_;
  std::unique_ptr<MotionMapWindow> window_;
};

TEST_F(MotionMapTest, TheUpperSliderAtTheTopFollowsTheMaximumAndIsStoredAsMinusOne) {
  Open();
  // The range stays 0 to 1 even with all counters at zero, which leaves room for the upper slider
  // above the lower one.
  EXPECT_EQ(window_->UpperSlider()->maximum(), 1);  // no motion yet
  Frames(5);
  window_->Update();
  EXPECT_EQ(window_->UpperSlider()->maximum(), 5);
  EXPECT_EQ(window_->UpperSlider()->value(), 5);
  // The upper slider still stands at the top, so moving the lower one must leave the stored -1
  // alone and not turn it into 5.
  Move(window_->LowerSlider(), 2);
  EXPECT_EQ(settings_.MapLowerThreshold, 2);
  EXPECT_EQ(settings_.MapUpperThreshold, -1);
  // 4 is below the maximum of 5, so it is stored as a fixed number and no longer follows the
  // counters.
  Move(window_->UpperSlider(), 4);
  EXPECT_EQ(settings_.MapUpperThreshold, 4);
  Frames(3);
  window_->Update();
  EXPECT_EQ(window_->UpperSlider()->maximum(), 8);
  EXPECT_EQ(window_->UpperSlider()->value(), 4);  // not at the top: it stays
}

// The lower slider must stay at least one below the upper. Lower to 3 with upper at 3 pushes the
// upper to 4. Lower to 5 sends the upper to its limit of 5 and puts the lower back to 4. Upper to
// 0 takes the lower to 0 and comes back to 1.
TEST_F(MotionMapTest, SlidersPushEachOtherAndStayInRange) {
  Frames(5);
  Open();
  Move(window_->UpperSlider(), 3);
  Move(window_->LowerSlider(), 3);
  EXPECT_EQ(window_->UpperSlider()->value(), 4);
  Move(window_->LowerSlider(), 5);  // at the top: the upper one cannot go beyond it
  EXPECT_EQ(window_->UpperSlider()->value(), 5);
  EXPECT_EQ(window_->LowerSlider()->value(), 4);
  Move(window_->UpperSlider(), 0);  // at the bottom
  EXPECT_EQ(window_->LowerSlider()->value(), 0);
  EXPECT_EQ(window_->UpperSlider()->value(), 1);
  EXPECT_EQ(settings_.MapLowerThreshold, 0);
  EXPECT_EQ(settings_.MapUpperThreshold, 1);
}

TEST_F(MotionMapTest, AThreePixelSliderStillUpdates) {
  // Two compared frames make the maximum 2, the number divided in the page step below.
  Frames(2);
  Open();
  window_->LowerSlider()->resize(3, window_->LowerSlider()->height());
  window_->Update();
  EXPECT_EQ(window_->LowerSlider()->pageStep(), 3);  // 2 \ 1 + 1
}

TEST_F(MotionMapTest, DeleteClearsTheHistoryAndUpdatesRunOnlyWhileMonitoring) {
  Frames(4);
  Open();
  const OleDate before = settings_.MapLastClear;
  // The clock moves on so that the new clearing time is strictly later than the one noted before.
  clock_.Advance(std::chrono::seconds(90));
  window_->ButtonClick("delete");
  EXPECT_GT(settings_.MapLastClear, before);
  EXPECT_EQ(step_.MotionMap()[0], 0U);
  EXPECT_EQ(window_->UpperSlider()->maximum(), 1);

  Frames(3);
  state_.Monitoring = false;
  window_->TimerTick();
  // The counters already stand at 3, but a tick while not monitoring leaves the old range in
  // place.
  EXPECT_EQ(window_->UpperSlider()->maximum(), 1);
  state_.Monitoring = true;
  window_->TimerTick();
  EXPECT_EQ(window_->UpperSlider()->maximum(), 3);
  // The map shows a dot per block: 64 x 48 with block and step 4 gives dots at 2, 6, ...
  EXPECT_EQ(window_->MapImage().size(), QSize(64, 48));
  // Each counter is 3, equal to the upper threshold that follows the maximum, so the dots take the
  // red end of the scale.
  EXPECT_EQ(window_->MapImage().pixelColor(2, 2), QColor(255, 0, 0));
}

TEST_F(MotionMapTest, TheTimerRunsOnlyWhileShownAndClosingHides) {
  Open();
  window_->show();
  EXPECT_TRUE(window_->UpdateTimer()->isActive());
  // Closing only hides the window. The object stays with window_ and can still be asked about its
  // timer.
  window_->close();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_FALSE(window_->UpdateTimer()->isActive());
}

}  // namespace
}  // namespace vorlane
