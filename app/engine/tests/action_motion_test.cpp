#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/engine/macros.h"
#include "app/engine/tests/engine_fixture.h"

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using testing::EngineFixture;
using testing::ScriptedMotion;

// The centroid is the sums divided by the moving count: 200 / 20 = 10 in both directions.
const ScriptedMotion kMoving{.moving = 20, .checked = 100, .sumX = 200, .sumY = 200};

class ActionMotionTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    StartMonitoring();
    engine_->GrabFrame();
  }
  // The first analysed frame after the start, which is skipped.
  void SkipFirstFrame() {
    detector_.Push({});
    engine_->ActionMotion();
    // Counts made after this start from zero, but the engine's state keeps what the skipped frame
    // left in it.
    calls_.clear();
  }
  int StillCount() const {
    int count = 0;
    // With an error code the iterator becomes the end iterator when the folder is missing, so no
    // stills yet counts as 0 instead of throwing.
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_ + "Stills", error))
      if (entry.path().extension() == ".jpg") ++count;
    return count;
  }
};

// SkipFirstFrame is left out because the skipped frame is itself the first case: it counts as
// quiet, and inversion turns quiet into a trigger.
TEST_F(ActionMotionTest, WithInversionASkippedOrQuietFrameTriggersAndAMovingOneDoesNot) {
  settings_.DetectionInvertMotion = true;
  detector_.Push(kMoving);
  detector_.Push(kMoving);
  detector_.Push({.moving = 0, .checked = 100});
  EXPECT_TRUE(engine_->ActionMotion());  // skipped, although it moved
  EXPECT_EQ(State().MotionCount, 1);
  EXPECT_FALSE(engine_->ActionMotion());
  EXPECT_EQ(video_.Light(), MotionLight::Green);
  EXPECT_TRUE(engine_->ActionMotion());
  EXPECT_EQ(State().MotionCount, 2);
  EXPECT_EQ(video_.Light(), MotionLight::Red);
}

TEST_F(ActionMotionTest, ATriggerCountsPlaysWritesTheFeedAndStartsTheTimespanLast) {
  settings_.DetectionSaveImages = true;
  SkipFirstFrame();
  detector_.Push(kMoving);
  EXPECT_TRUE(engine_->ActionMotion());
  EXPECT_EQ(State().MotionCount, 1);
  EXPECT_TRUE(State().PreviousFrameMotion);
  // The whole list is compared, so an extra recorded call fails the test just as a changed order
  // does.
  EXPECT_EQ(calls_, (std::vector<std::string>{"PlayAudioAlarm", "SaveMonitorFeed(true)", "StartTimespan(false)"}));
  EXPECT_EQ(StillCount(), 1);
  EXPECT_EQ(engine_->Async().PendingCount(), 3u);
}

// The four switches are the input of a row; stills and jobs are what one trigger must leave
// behind.
struct ConsoleCase {
  const char* name;
  bool console;
  bool saveLocally;
  bool linked;
  bool saveImages;
  int stills;
  size_t jobs;
  // Makes a failing row print its name instead of the raw bytes of the struct.
  friend void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.name; }
};

class ConsoleBranchTest : public ActionMotionTest, public ::testing::WithParamInterface<ConsoleCase> {};

TEST_P(ConsoleBranchTest, ATriggerGoesToTheConsoleOrToStillsAndJobs) {
  const ConsoleCase& c = GetParam();
  settings_.ConnectConsoleEnabled = c.console;
  settings_.ConnectSaveLocally = c.saveLocally;
  settings_.DetectionSaveImages = c.saveImages;
  console_.linked = c.linked;
  SkipFirstFrame();
  detector_.Push(kMoving);
  ASSERT_TRUE(engine_->ActionMotion());
  EXPECT_EQ(StillCount(), c.stills);
  EXPECT_EQ(engine_->Async().PendingCount(), c.jobs);
  // Expected with or without a link: the engine calls the console whenever it is enabled and
  // leaves it to the link to ignore the call.
  EXPECT_EQ(CountOf("SaveConsoleJpg(true)"), c.console ? 1 : 0);
  EXPECT_EQ(CountOf("SignalConsoleTrigger"), c.console ? 1 : 0);
}

// With the console enabled, a still is kept only when it is unlinked and saveLocally is set,
// whatever saveImages says, and no jobs are queued. Without it, saveImages alone decides about the
// still, and the three jobs are queued either way.
INSTANTIATE_TEST_SUITE_P(Table, ConsoleBranchTest,
                         ::testing::Values(ConsoleCase{"ConsoleUnansweredSavesLocally", true, true, false, false, 1, 0},
                                           ConsoleCase{"ConsoleAnsweredSavesNothing", true, true, true, true, 0, 0},
                                           ConsoleCase{"ConsoleWithoutLocalCopy", true, false, false, true, 0, 0},
                                           ConsoleCase{"StandaloneSavesAndQueues", false, false, false, true, 1, 3},
                                           ConsoleCase{"StandaloneWithoutStills", false, true, false, false, 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionMotionTest, QuietFramesFeedTheLinkedConsoleByItsOnlyMotionWish) {
  settings_.ConnectConsoleEnabled = true;
  console_.linked = true;
  console_.onlyMotion = true;
  SkipFirstFrame();
  detector_.Push(kMoving);
  engine_->ActionMotion();
  // Nothing is pushed for these two calls, so the detector reports quiet frames; only the first of
  // them directly follows motion.
  engine_->ActionMotion();
  engine_->ActionMotion();
  EXPECT_EQ(CountOf("SaveConsoleJpg(false)"), 1);  // the first quiet frame after the trigger

  console_.onlyMotion = false;
  engine_->ActionMotion();
  EXPECT_EQ(CountOf("SaveConsoleJpg(false)"), 2);
}

TEST_F(ActionMotionTest, TrackingCentresTheWindowAndSteersTheCameraFromTheCentre) {
  // Odd sizes put the centre on a half, 65 / 2 = 32.5 and 49 / 2 = 24.5, so that the offsets below
  // are ties and show the rounding. The grab after it brings the new size into the engine.
  capture_.SetPicture(65, 49);
  engine_->GrabFrame();
  settings_.PTZTrackMotion = true;
  ptz_.connected = true;
  SkipFirstFrame();
  // Centroid (35, 30): offsets 35 - 32.5 = 2.5 and 30 - 24.5 = 5.5 round to the even 2 and 6.
  detector_.Push({.moving = 20, .checked = 100, .sumX = 700, .sumY = 600});
  // Switched off first, so finding it enabled afterwards proves that this trigger started it.
  ptzTimer_->SetEnabled(false);
  ASSERT_TRUE(engine_->ActionMotion());
  EXPECT_EQ(video_.MotionCentre().x, 35);
  EXPECT_EQ(video_.MotionCentre().y, 30);
  EXPECT_EQ(CountOf("MoveFromCentre(2,6)"), 1);
  EXPECT_TRUE(ptzTimer_->Enabled());
}

// Each half lacks one of the two conditions: first connected without tracking, then tracking
// without a connection. The calls are not cleared in between, so one search covers both.
TEST_F(ActionMotionTest, NoCameraMoveWithoutTrackingOrConnection) {
  ptz_.connected = true;
  SkipFirstFrame();
  detector_.Push(kMoving);
  engine_->ActionMotion();
  settings_.PTZTrackMotion = true;
  ptz_.connected = false;
  detector_.Push(kMoving);
  engine_->ActionMotion();
  EXPECT_TRUE(std::none_of(calls_.begin(), calls_.end(), [](const std::string& call) {
    // Matched by prefix because the recorded text carries the offsets, which do not matter here.
    return call.starts_with("MoveFromCentre");
  }));
  EXPECT_FALSE(ptzTimer_->Enabled());
}

TEST_F(ActionMotionTest, AnErrorInTheAnalysisIsReportedAndKeepsTheTriggerFoundSoFar) {
  SkipFirstFrame();
  // The zoom step raises after the motion has been found, so the trigger must survive the error:
  // it is returned and counted, while the error goes to the log.
  video_.failZoom = true;
  detector_.Push(kMoving);
  EXPECT_TRUE(engine_->ActionMotion());
  EXPECT_EQ(State().MotionCount, 1);
  const std::string log = TodaysLog();
  EXPECT_NE(log.find("Error 6 (Overflow) on line 120 in procedure DetectMotion of Module Common"), std::string::npos)
      << log;
}

TEST_F(ActionMotionTest, AFailingFeedOnATriggerIsSkippedAndTheRestRuns) {
  settings_.DetectionSaveImages = true;
  SkipFirstFrame();
  recording_.failMonitorFeed = true;
  detector_.Push(kMoving);
  EXPECT_TRUE(engine_->ActionMotion());
  EXPECT_EQ(StillCount(), 1);
  EXPECT_EQ(engine_->Async().PendingCount(), 3u);
  EXPECT_EQ(CountOf("StartTimespan(false)"), 1);
  // Checked before the quiet frame below, whose reported error puts this procedure name into the
  // same log.
  EXPECT_EQ(TodaysLog().find("ActionMotion"), std::string::npos);

  detector_.Push({});
  EXPECT_FALSE(engine_->ActionMotion());  // a quiet frame's failing feed is reported
  EXPECT_NE(TodaysLog().find("Error 75 (Path/File access error)"), std::string::npos);
  EXPECT_NE(TodaysLog().find("in procedure ActionMotion of Module Main"), std::string::npos);
}

TEST_F(ActionMotionTest, FramesToSkipFallsByOneAfterEachAnalysedFrame) {
  SkipFirstFrame();
  // Set directly to show the countdown alone: both frames move, yet neither triggers while the
  // count goes 3, 2, 1.
  State().FramesToSkip = 3;
  detector_.Push(kMoving);
  detector_.Push(kMoving);
  EXPECT_FALSE(engine_->ActionMotion());
  EXPECT_EQ(State().FramesToSkip, 2);
  EXPECT_FALSE(engine_->ActionMotion());
  EXPECT_EQ(State().FramesToSkip, 1);
}

TEST_F(ActionMotionTest, ATimespanSavesEveryQuietFrameUntilItsEnd) {
  SkipFirstFrame();
  State().TimespanEndTime = clock_.Monotonic() + 2s;
  engine_->ActionMotion();
  clock_.Advance(1s);
  engine_->ActionMotion();
  EXPECT_EQ(StillCount(), 2);
  EXPECT_TRUE(State().TimespanEndTime);

  // The clock now equals the end time exactly, which already counts as over.
  clock_.Advance(1s);
  engine_->ActionMotion();  // the frame that ends it is neither saved nor cached
  EXPECT_EQ(StillCount(), 2);
  EXPECT_FALSE(State().TimespanEndTime);
  EXPECT_EQ(CountOf("PreRecordCache.Add"), 0);
}

TEST_F(ActionMotionTest, AVideoTimespanSavesNoStillsAndClosesTheFileAtItsEnd) {
  // The value 1 selects video, so the frames of the timespan leave no stills.
  settings_.TimespanSaveAs = 1;
  settings_.PreRecordEnabled = true;
  SkipFirstFrame();
  State().TimespanEndTime = clock_.Monotonic() + 1s;
  // Set by hand, as no recording was started; the engine goes by this flag when it closes the
  // file.
  State().AVIOpen = true;
  engine_->ActionMotion();
  EXPECT_EQ(StillCount(), 0);
  clock_.Advance(1s);
  engine_->ActionMotion();
  EXPECT_FALSE(State().AVIOpen);
  EXPECT_EQ(CountOf("CloseAVI"), 1);
  engine_->ActionMotion();
  // One add for three quiet frames: caching resumes only with the frame after the one that ended
  // the timespan.
  EXPECT_EQ(CountOf("PreRecordCache.Add"), 1);
}

TEST_F(ActionMotionTest, APendingSnapshotKeepsTheNextQuietFrameAndStartsATimespan) {
  SkipFirstFrame();
  engine_->RequestSnapshot();
  engine_->ActionMotion();
  EXPECT_EQ(StillCount(), 1);
  // The request is used up by one frame, so the second half has to ask again.
  EXPECT_FALSE(State().SnapshotPending);
  EXPECT_EQ(CountOf("StartTimespan(true)"), 0);

  // A kept snapshot starts a timespan only with this setting on, hence the count of 0 before and 1
  // after.
  settings_.TimespanEnabled = true;
  engine_->RequestSnapshot();
  engine_->ActionMotion();
  EXPECT_EQ(CountOf("StartTimespan(true)"), 1);
}

TEST_F(ActionMotionTest, ASnapshotPendingAtTheTimespanEndIsStillKept) {
  SkipFirstFrame();
  State().TimespanEndTime = clock_.Monotonic();
  clock_.Advance(1s);
  engine_->RequestSnapshot();
  engine_->ActionMotion();
  EXPECT_EQ(StillCount(), 1);
  // The snapshot goes before the overdue end: this frame is saved and the end time is still set
  // afterwards.
  EXPECT_TRUE(State().TimespanEndTime);
}

TEST_F(ActionMotionTest, AutoPopUpRestoresTheWindowOnlyWhenMinimisedOrPending) {
  settings_.MainAutoPopup = true;
  SkipFirstFrame();
  detector_.Push(kMoving);
  engine_->ActionMotion();
  EXPECT_EQ(CountOf("BringToFront"), 0);
  EXPECT_FALSE(State().AutoMinimiseTime);

  main_.minimised = true;
  detector_.Push(kMoving);
  engine_->ActionMotion();
  EXPECT_EQ(CountOf("BringToFront"), 1);
  EXPECT_EQ(CountOf("NudgeMouse"), 1);
  const auto front = std::find(calls_.begin(), calls_.end(), "BringToFront");
  // Guards the step back to front - 1, which would leave the list if the window call came first.
  ASSERT_NE(front, calls_.begin());
  EXPECT_EQ(*(front - 1), "NudgeMouse");  // the screen wakes before the window comes up
  EXPECT_EQ(State().AutoMinimiseTime, clock_.Monotonic() + 5s);

  clock_.Advance(2s);
  detector_.Push(kMoving);
  engine_->ActionMotion();  // pending: pushed out again
  EXPECT_EQ(CountOf("BringToFront"), 2);
  // Counted from the latest trigger: with the earlier one at t, the deadline moves from t + 5 s to
  // t + 7 s.
  EXPECT_EQ(State().AutoMinimiseTime, clock_.Monotonic() + 5s);
}

TEST_F(ActionMotionTest, ATriggerDuringAZoomMovesTheZoomBackWithoutZoomingFurther) {
  settings_.DetectionZoomMonitor = true;
  SkipFirstFrame();
  detector_.Push(kMoving);
  engine_->ActionMotion();
  EXPECT_EQ(video_.MonitorZoom(), 1);
  clock_.Advance(3s);
  detector_.Push(kMoving);
  engine_->ActionMotion();
  EXPECT_EQ(video_.MonitorZoom(), 1);
  // With the first trigger at t, the second at t + 3 s puts the way back at t + 13 s, while the
  // zoom level stays at 1.
  EXPECT_EQ(State().ZoomBackTime, clock_.Monotonic() + 10s);
}

TEST_F(ActionMotionTest, TheProcessedFrameIsTheMotionPictureOrTheZoomedOne) {
  detector_.Push({});
  engine_->ActionMotion();
  // Held as a reference, so the later size and overlay checks see the result of each further
  // ActionMotion.
  const DIBSection& frame = engine_->CurrentFrameDIB();
  EXPECT_TRUE(State().ImageAvailable);
  EXPECT_EQ(frame.Width(), 64);
  EXPECT_EQ(frame.Height(), 48);
  EXPECT_EQ(frame.PointerToPixel(0, 0)[0], 128);

  // The overlay goes on the processed frame only; the motion window draws its own.
  settings_.OverlayEnabled = true;
  settings_.OverlayText = "Porch";
  settings_.OverlayBackground = true;
  settings_.OverlayBackgroundColour = 0x0000FF;
  InstallMacroSources({.settings = &settings_, .clock = &clock_});
  engine_->ActionMotion();
  // The sources point at members of this fixture, so they are taken out again as soon as the
  // overlay has been drawn.
  InstallMacroSources({});
  const DIBSection& motion = engine_->Context().Motion.Whole();
  const auto differs = [](const DIBSection& image) {
    // The captured picture is a uniform 128, so a single other byte shows that something was drawn
    // on it.
    return std::any_of(image.Bits().begin(), image.Bits().end(), [](uint8_t b) { return b != 128; });
  };
  EXPECT_TRUE(differs(frame));
  EXPECT_FALSE(differs(motion));
  settings_.OverlayEnabled = false;

  settings_.DetectionSaveZoomed = true;
  // Level 1 doubles both sides: 64 x 48 becomes 128 x 96.
  video_.SetMotionZoomLevel(1);
  engine_->ActionMotion();
  EXPECT_EQ(frame.Width(), 128);
  EXPECT_EQ(frame.Height(), 96);
}

TEST_F(ActionMotionTest, TheTimespanVideoGetsThePreviousProcessedFrameAndRefusalsAreLoggedOnce) {
  detector_.Push({});
  engine_->ActionMotion();
  // Opened at the unzoomed size, so the first frame fits and the zoomed ones later do not.
  avi_.InitialiseAVI("a.avi", 64, 48, 2, 1);
  State().AVIOpen = true;
  // The processed frame reaches the video at the next grab, not when ActionMotion makes it.
  engine_->GrabFrame();
  EXPECT_EQ(avi_.framesWritten, 1);

  settings_.DetectionSaveZoomed = true;
  video_.SetMotionZoomLevel(1);
  engine_->ActionMotion();
  engine_->GrabFrame();
  engine_->ActionMotion();
  engine_->GrabFrame();
  EXPECT_EQ(avi_.framesWritten, 1);
  const std::string log = TodaysLog();
  const std::string line = "AVI frame of 128 x 96 not written: Frame size differs from the file's";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  // Two frames were refused; finding the same position from both ends proves a single log line.
  EXPECT_EQ(log.find(line), log.rfind(line));
}

TEST_F(ActionMotionTest, SwitchingOffInMotionModeClosesTheTimespanVideo) {
  settings_.TimespanEnabled = true;
  settings_.TimespanSaveAs = 1;
  State().AVIOpen = true;
  State().TimespanEndTime = clock_.Monotonic() + 5s;
  engine_->SetMonitoring(false);
  EXPECT_FALSE(State().AVIOpen);
  EXPECT_EQ(CountOf("CloseAVI"), 1);
  // Switching off closes the file but leaves the end time of the timespan in place.
  EXPECT_TRUE(State().TimespanEndTime);
}

}  // namespace
}  // namespace vorlane
