// The engine recording time-spans through the real recording and the AVI writer, read back with
// ffprobe and ffmpeg.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/devices/avi_file_recorder.h"
#include "app/engine/engine.h"
#include "app/engine/recording/event_recording.h"
#include "app/engine/tests/engine_fakes.h"
#include "app/engine/tests/scripted_motion_detector.h"
#include "app/engine/tests/stand_in_video_windows.h"
#include "app/engine/tests/still_properties.h"
#include "app/settings/settings.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "avi/tests/ffmpeg_reader.h"
#include "platform/files/files.h"

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using testing::CallLog;
using testing::LocalTime;
using testing::ScriptedMotion;

const ScriptedMotion kMoving{.moving = 20, .checked = 100, .sumX = 200, .sumY = 200};

// The engine's parts with the real recording and AVI writer; fakes for the rest.
struct RecordingParts {
  RecordingParts(Settings& settings, CallLog& calls, const Clock& clock, CaptureSource& capture)
      : triggers(clock),
        web(calls),
        ptz(calls),
        avi(settings, clock),
        recording(settings, clock, triggers.TimespanStartTrigger, avi, capture),
        console(calls),
        schedule(calls),
        alerts(calls) {}

  Triggers triggers;
  testing::FakeWebServer web;
  testing::FakePTZController ptz;
  AVIFileRecorder avi;
  EventRecording recording;
  testing::FakeConsoleLink console;
  testing::FakeScheduleArchive schedule;
  testing::FakeAlertJobs alerts;
};

class RecordingEngineTest : public testing::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    folders_ = Folders::Of(folder_);
    folders_.WorkingFolder = folder_;
    folders_.StillsFolder = folder_ + "Stills/";
    folders_.VideosFolder = folder_ + "Videos/";
    settings_.SetServices({.clock = &clock_, .folders = &folders_});
    settings_.MainGUID = "{00000000-0000-0000-0000-00000000000B}";
    settings_.MainSaveQuality = 75;
    settings_.DetectionMode = 2;
    settings_.MainDetectDelay = 200;
    settings_.DetectionSaveImages = true;
    settings_.DetectionCloudFilterLevel = 1;
    settings_.DetectionLogicTrigger = 10;
    settings_.DetectionLogicLevel = 20;
    settings_.DetectionBlockSize = 4;
    settings_.DetectionStepSize = 4;
    settings_.TimespanPeriod = 2;
    settings_.PreRecordPeriod = 5;
    settings_.TimespanAVIOptions = "iv32040000006419000000b00400";
    settings_.TimespanAVIFrameRate = 5;
    clock_.SetNow(LocalTime(2026, 12, 14, 10, 30, 5));
    parts_.triggers.TimespanStartTrigger = MakeTrigger(1, 10, 0, clock_);  // every trigger starts a span
    Engine::Timers timers;
    auto detect = std::make_unique<ManualEngineTimer>(20ms);
    detect_ = detect.get();
    timers.detect = std::move(detect);
    for (auto* timer : {&timers.sched, &timers.reconnect, &timers.ptz, &timers.roaming})
      *timer = std::make_unique<ManualEngineTimer>(10s);
    engine_ = std::make_unique<Engine>(
        ServicesWithParts(parts_, settings_, clock_, capture_, video_, parts_.web, parts_.ptz, detector_),
        std::move(timers));
    engine_->AttachMain(main_);
    parts_.recording.Attach(engine_->Context());
    parts_.avi.AttachFrame(engine_->Context().CurrentFrameDIB, engine_->Context().CurrentFrameJpeg);
    capture_.SetPicture(64, 48);
    capture_.MutablePicture().RandomiseBits(false);
    engine_->State().DeviceConnected = true;
    engine_->SetMonitoring(true);
    detect_->SetEnabled(true);
    Tick();  // the first frame is never compared
  }
  void TearDown() override {
    engine_.reset();
    ProgramFolderTest::TearDown();
  }

  MonitoringState& State() { return engine_->State(); }
  // One detection tick with the scripted answer; counts the frame the grab appends to a video.
  void Tick(const ScriptedMotion& answer = {}) {
    if (State().AVIOpen) ++framesAppended_;
    if (settings_.DetectionMode == 2) detector_.Push(answer);  // only motion detection asks
    detect_->Fire();
    clock_.Advance(200ms);
  }
  void TickUntilTheSpanEnds() {
    while (State().TimespanEndTime) Tick();
  }
  std::vector<std::string> Videos() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folders_.VideosFolder, error))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  size_t StillCount() const {
    size_t count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folders_.StillsFolder, error))
      count += entry.path().extension() == ".jpg";
    return count;
  }
  size_t CacheSize() { return parts_.recording.PreRecordCache()->Entries().size(); }
  std::string Log() const { return ReadText(LogFileName(OleNow(clock_))); }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
  // The video read back whole by ffprobe and ffmpeg; its frame count.
  testing::ReadBack ReadVideo(const std::string& name) {
    testing::ReadBack back = testing::ReadWithFfmpeg(folders_.VideosFolder + name, folder_);
    EXPECT_THAT(back.problems, ::testing::IsEmpty()) << name;
    EXPECT_EQ(back.readFrames, back.decodedFrames) << name;
    EXPECT_EQ(back.width, 64) << name;
    EXPECT_EQ(back.height, 48) << name;
    return back;
  }

  Folders folders_;
  Settings settings_;
  CallLog calls_;
  testing::FakeFrameCapture capture_;
  StandInVideoWindows video_;
  testing::ScriptedMotionDetector detector_;
  RecordingParts parts_{settings_, calls_, clock_, capture_};
  testing::FakeMainWindow main_{calls_};
  ManualEngineTimer* detect_ = nullptr;
  std::unique_ptr<Engine> engine_;
  int64_t framesAppended_ = 0;
};

using TimespanTest = RecordingEngineTest;

TEST_F(TimespanTest, StillsInsideASpanAreSavedAndTheEndingFrameIsNeitherSavedNorCached) {
  settings_.TimespanEnabled = true;
  settings_.PreRecordEnabled = true;
  Tick();
  Tick();
  Tick();
  EXPECT_EQ(CacheSize(), 3u);
  Tick(kMoving);  // the trigger's still and the three cached ones
  EXPECT_EQ(StillCount(), 4u);
  EXPECT_EQ(CacheSize(), 0u);
  for (int quiet = 1; quiet <= 9; ++quiet) {  // 2 s of frames at 200 ms, the span's last included
    Tick();
    EXPECT_EQ(StillCount(), 4u + quiet);
    EXPECT_EQ(CacheSize(), 0u);
  }
  ASSERT_TRUE(State().TimespanEndTime.has_value());
  Tick();  // reaches the end: neither saved nor cached
  EXPECT_FALSE(State().TimespanEndTime.has_value());
  EXPECT_EQ(StillCount(), 13u);
  EXPECT_EQ(CacheSize(), 0u);
  Tick();
  EXPECT_EQ(CacheSize(), 1u);
}

TEST_F(TimespanTest, ASnapshotWithSpansOffSavesOneStillWithoutMotion) {
  engine_->RequestSnapshot();
  Tick();
  Tick();
  ASSERT_EQ(StillCount(), 1u);
  const std::string still = folders_.StillsFolder + "261214/2612141030051.jpg";
  EXPECT_EQ(testing::StillProperty(still, "Motion"), std::optional<bool>(false));
  EXPECT_FALSE(State().TimespanEndTime.has_value());
  EXPECT_FALSE(State().SnapshotPending);
  EXPECT_TRUE(Videos().empty());
}

TEST_F(TimespanTest, TheVideoIsNamedByTheFirstTriggerAndHoldsEveryFrameOfTheSpan) {
  settings_.TimespanEnabled = true;
  settings_.TimespanSaveAs = 1;
  settings_.TimespanAVIOptions = "MJPG";  // quality 75, as the stills: their JPEG is the chunk
  Tick(kMoving);  // 10:30:05.2
  for (int i = 0; i < 5; ++i) Tick();
  const int64_t encodes = engine_->Context().CurrentFrameJpeg.EncodeCount();
  Tick(kMoving);  // a second later: the span moves on in the same file
  Tick();
  EXPECT_EQ(engine_->Context().CurrentFrameJpeg.EncodeCount(), encodes + 2);  // one encoding a frame
  TickUntilTheSpanEnds();
  EXPECT_FALSE(State().AVIOpen);
  ASSERT_EQ(Videos(), (std::vector<std::string>{"261214103005.avi"}));
  const testing::ReadBack back = ReadVideo("261214103005.avi");
  EXPECT_EQ(back.codec, "mjpeg");
  EXPECT_EQ(back.readFrames, framesAppended_);
  EXPECT_EQ(back.frameRate, "5/1");
}

TEST_F(TimespanTest, TheFrameRateIsRoundedHalfToEvenAndNeverBelowOne) {
  settings_.TimespanEnabled = true;
  settings_.TimespanSaveAs = 1;
  settings_.TimespanPeriod = 0;
  struct Case {
    float rate;
    const char* header;
  };
  for (const Case& c : {Case{2.5F, "2/1"}, Case{3.5F, "4/1"}, Case{0.4F, "1/1"}}) {
    SCOPED_TRACE(c.rate);
    settings_.TimespanAVIFrameRate = c.rate;
    clock_.Advance(1s);
    Tick(kMoving);
    Tick();  // ends the span
    Tick();
    const std::vector<std::string> videos = Videos();
    ASSERT_FALSE(videos.empty());
    EXPECT_EQ(ReadVideo(videos.back()).frameRate, c.header);
  }
  EXPECT_THAT(Log(), HasSubstr("Time-span video frame rate 0.4"));
  // The default codec is not ours: Motion JPEG is written instead, said once for the three files.
  EXPECT_EQ(Count(Log(), "AVI codec \"iv32\" is not available: writing Motion JPEG"), 1u);
}

TEST_F(TimespanTest, MonitoringOffClosesTheVideoAndATriggerInTheSpanOpensANewOne) {
  settings_.TimespanEnabled = true;
  settings_.TimespanSaveAs = 1;
  settings_.TimespanPeriod = 10;
  Tick(kMoving);
  Tick();
  Tick();
  engine_->SetMonitoring(false);
  EXPECT_FALSE(State().AVIOpen);
  EXPECT_TRUE(State().TimespanEndTime.has_value());
  const int64_t first = framesAppended_;
  ASSERT_EQ(Videos(), (std::vector<std::string>{"261214103005.avi"}));
  EXPECT_EQ(ReadVideo("261214103005.avi").readFrames, first);

  clock_.Advance(1s);
  engine_->SetMonitoring(true);
  Tick();  // skipped frame: the span goes on without a video
  EXPECT_FALSE(State().AVIOpen);
  Tick(kMoving);
  Tick();
  engine_->CloseTimespanAVI();  // as a new video size does
  EXPECT_TRUE(State().TimespanEndTime.has_value());
  ASSERT_EQ(Videos().size(), 2u);
  EXPECT_EQ(ReadVideo(Videos()[1]).readFrames, framesAppended_ - first);
}

TEST_F(TimespanTest, ASecondSpanInTheSameSecondGetsASecondFile) {
  settings_.TimespanEnabled = true;
  settings_.TimespanSaveAs = 1;
  settings_.TimespanPeriod = 0;
  Tick(kMoving);
  Tick();
  Tick();  // the span ended on the frame before
  const int64_t first = framesAppended_;
  Tick(kMoving);
  Tick();
  Tick();
  ASSERT_EQ(Videos(), (std::vector<std::string>{"261214103005-2.avi", "261214103005.avi"}));
  EXPECT_EQ(ReadVideo("261214103005.avi").readFrames, first);
  EXPECT_EQ(ReadVideo("261214103005-2.avi").readFrames, framesAppended_ - first);
}

TEST_F(TimespanTest, AnUnwritableVideosFolderIsLoggedOnceAndTheSpanStillCounts) {
  settings_.TimespanEnabled = true;
  settings_.TimespanSaveAs = 1;
  ASSERT_TRUE(WriteFileBytes(folder_ + "Videos", ToBytes("not a folder")));
  Tick(kMoving);
  EXPECT_TRUE(State().AVIOpen);
  for (int i = 0; i < 5; ++i) Tick();
  Tick(kMoving);  // the running span keeps its writer: no second attempt
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(Count(Log(), "Videos"), 1u) << Log();
  EXPECT_THAT(Log(), HasSubstr("Time-span video " + folder_ + "Videos/261214103005.avi not opened: Failed to open "
                               "AVI File for writing"));
  TickUntilTheSpanEnds();
  EXPECT_FALSE(State().AVIOpen);
}

TEST_F(TimespanTest, AFullVideoGoesOnInANewFile) {
  settings_.TimespanEnabled = true;
  settings_.TimespanSaveAs = 1;
  settings_.TimespanPeriod = 10;
  Tick(kMoving);
  parts_.avi.Writer().SetFileSizeLimit(12 * 1024);  // a few frames a file
  for (int i = 0; i < 12; ++i) Tick();
  engine_->SetMonitoring(false);
  const std::vector<std::string> videos = Videos();
  ASSERT_GE(videos.size(), 2u);
  EXPECT_EQ(videos.front(), "261214103005.avi");
  int64_t frames = 0;
  for (const std::string& video : videos) frames += ReadVideo(video).readFrames;
  EXPECT_EQ(frames, framesAppended_);
  EXPECT_THAT(Log(), HasSubstr("Time-span video " + folders_.VideosFolder + "261214103005.avi is full: continuing in "));
}

using MonitorFeedEngineTest = RecordingEngineTest;

TEST_F(MonitorFeedEngineTest, EveryModeRewritesTheFeedEveryAnalysedFrame) {
  settings_.MainMonitorEnabled = true;
  settings_.MainMonitorPath = folder_ + "feed.jpg";
  settings_.WebcamCaptureFile = folder_ + "webcam.jpg";
  settings_.DetectionTimelapseInterval = 3600;
  for (int32_t mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    settings_.DetectionMode = mode;
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(!FileExists(settings_.MainMonitorPath) || RemoveFile(settings_.MainMonitorPath));
      Tick();
      EXPECT_EQ(testing::StillProperty(settings_.MainMonitorPath, "Motion"), std::optional<bool>(false));
    }
  }
  Tick(kMoving);
  EXPECT_EQ(testing::StillProperty(settings_.MainMonitorPath, "Motion"), std::optional<bool>(true));
}

}  // namespace
}  // namespace vorlane
