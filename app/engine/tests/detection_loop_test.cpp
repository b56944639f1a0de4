/*
 * Drives the engine through fixture-owned fakes of the clock, timers, capture device, detector and
 * web server, and checks what a detection tick does in each mode. A test sets the settings, starts
 * monitoring, fires the timers by hand and moves the clock itself, so elapsed time is exact.
 * Results are read back from the engine state, the recorded call list, the fake windows, the files
 * on disk and the day's log. Alert work is only queued during a tick, so the tests of it also have
 * to let the queue drain. The remaining tests fire the reconnect, housekeeping and camera timers,
 * or call the engine's click handlers directly.
 */
#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "app/engine/tests/engine_fixture.h"
#include "app/engine/tests/event_loop_helpers.h"

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using testing::EngineFixture;

constexpr int32_t kNoAction = 3;  // a mode that runs no action

class DetectionLoopTest : public EngineFixture {
 protected:
  // Searches below Stills recursively because stills lie in day folders. With the error_code
  // overload a missing Stills folder gives an end iterator instead of an exception, so the count
  // is 0 before the first save.
  int StillCount() const {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_ + "Stills", error))
      if (entry.path().extension() == ".jpg") ++count;
    return count;
  }
  // Keeps just the calls made by alert jobs, in the order they ran. Prefixes are matched where the
  // recorded call carries an argument, such as "UploadImages(false)"; other recorded calls, such
  // as SendMJPEGData, are dropped so that they can't upset the comparison.
  std::vector<std::string> AlertCalls() const {
    std::vector<std::string> alerts;
    for (const std::string& call : calls_)
      if (call == "DialUpAndAlert" || call.starts_with("RunProgramAlert") || call.starts_with("SendEmailAlert") ||
          call.starts_with("UploadImages"))
        alerts.push_back(call);
    return alerts;
  }
};

// One row of the lost-feed table: the settings, a scripted result for each grab, and the state
// expected after the last one.
struct LostFeedCase {
  const char* name;
  int32_t count;
  int32_t action;
  std::vector<bool> grabs;
  bool monitoringAfter;
  bool reconnectArmed;
  int32_t failedGrabCount;  // after the last grab
  int buttonUpdates;
  const char* logLine;  // "" for none
  // GoogleTest finds this through argument-dependent lookup and prints the row's name instead of
  // its raw bytes.
  friend void PrintTo(const LostFeedCase& c, std::ostream* os) { *os << c.name; }
};

class LostFeedTest : public DetectionLoopTest, public ::testing::WithParamInterface<LostFeedCase> {};

// Fires one tick per scripted grab. With a count of 3, the grabs bad, bad, good, bad, bad leave
// the counter at 2, so nothing is stopped.
TEST_P(LostFeedTest, ActsOnTheCountOfFailedGrabsInARow) {
  const LostFeedCase& c = GetParam();
  settings_.DetectionMode = kNoAction;
  settings_.MainLostFeedCount = c.count;
  settings_.MainLostFeedAction = c.action;
  StartMonitoring();
  capture_.grabs.assign(c.grabs.begin(), c.grabs.end());
  for (size_t i = 0; i < c.grabs.size(); ++i) Tick();

  EXPECT_EQ(State().Monitoring, c.monitoringAfter);
  // Giving up on the feed clears the connected flag together with monitoring, and both stay set
  // otherwise.
  EXPECT_EQ(State().DeviceConnected, c.monitoringAfter);
  EXPECT_EQ(reconnect_->Enabled(), c.reconnectArmed);
  EXPECT_EQ(main_.monitorCaption, c.monitoringAfter ? "&Stop monitoring" : "&Start monitoring");
  EXPECT_EQ(State().FailedGrabCount, c.failedGrabCount);
  EXPECT_EQ(main_.buttonUpdates, c.buttonUpdates);
  const std::string log = TodaysLog();
  // The line end is part of the match: the message for stopping is a prefix of the one for
  // stopping and retrying, so without "\r\n" the StopAfterThree row would also pass on the retry
  // message.
  if (*c.logLine) EXPECT_NE(log.find(std::string(c.logLine) + "\r\n"), std::string::npos) << log;
  else EXPECT_EQ(log.find("Failed to capture"), std::string::npos) << log;
}

// Action 2 stops and arms the reconnect timer, 1 stops for good, and 0 doesn't even count the
// failures. Any other value, here 7, keeps monitoring but still resets the counter and refreshes
// the buttons once the count is met. A count of 0 lets the counter climb, to 5 here, without
// acting.
INSTANTIATE_TEST_SUITE_P(
    Table, LostFeedTest,
    ::testing::Values(
        LostFeedCase{"RetryAfterThree", 3, 2, {false, false, false}, false, true, 0, 1,
                     "Failed to capture an image from the device, stopping and retrying in 30 seconds"},
        LostFeedCase{"GoodGrabRestartsTheCount", 3, 2, {false, false, true, false, false}, true, false, 2, 0, ""},
        LostFeedCase{"StopAfterThree", 3, 1, {false, false, false}, false, false, 0, 1,
                     "Failed to capture an image from the device, stopping"},
        LostFeedCase{"CountZeroIsNeverMet", 0, 2, {false, false, false, false, false}, true, false, 5, 0, ""},
        LostFeedCase{"ActionZeroIgnoresFailures", 3, 0, {false, false, false, false}, true, false, 0, 0, ""},
        LostFeedCase{"OtherActionOnlyRefreshes", 3, 7, {false, false, false}, true, false, 0, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The ticks fall at 0, 10 and 20 seconds of a 30 second delay. Each grabs a frame, but nothing is
// sent or saved, and the timer is rearmed at 20 ms instead of the detection delay.
TEST_F(DetectionLoopTest, DelayedStartGrabsButNeverAnalysesUntilTheDelayHasPassed) {
  settings_.DetectionMode = 1;
  settings_.DetectionDelayedStart = true;
  settings_.DetectionDelayedDelay = 30;
  engine_->SetMonitoring(true);
  EXPECT_EQ(engine_->DelayedStartSeconds(), 30);

  for (int i = 0; i < 3; ++i) {
    detect_->Fire();
    clock_.Advance(10s);
  }
  EXPECT_EQ(capture_.getFrameCalls, 3);
  EXPECT_EQ(CountOf("SendMJPEGData"), 0);
  EXPECT_EQ(StillCount(), 0);
  EXPECT_TRUE(detect_->Enabled());
  EXPECT_EQ(detect_->Interval(), 20ms);
  EXPECT_EQ(main_.titleUpdates, 4);  // SetMonitoring and every tick
  // At exactly 30 seconds the value is 0 but still present. It is the next tick, at 31 seconds,
  // that ends the delay and empties it, which is why the check further down tests for no value and
  // not for zero.
  EXPECT_EQ(engine_->DelayedStartSeconds(), 0);

  clock_.Advance(1s);
  detect_->Fire();
  EXPECT_FALSE(engine_->DelayedStartSeconds());
  EXPECT_EQ(CountOf("SendMJPEGData"), 1);
  EXPECT_EQ(StillCount(), 1);
}

struct RearmCase {
  int32_t delay;
  int32_t busy;
  int64_t expectedMilliseconds;
  friend void PrintTo(const RearmCase& c, std::ostream* os) {
    *os << c.delay << " ms, busy " << c.busy << " -> " << c.expectedMilliseconds << " ms";
  }
};

class RearmTest : public DetectionLoopTest, public ::testing::WithParamInterface<RearmCase> {};

// The delay is first raised to at least 1 ms, then 250 ms are added when the busy count is above
// zero: 200 becomes 450, and 0 becomes 1 + 250 = 251. The addition doesn't grow with the count, as
// the row with a busy count of 2 shows.
TEST_P(RearmTest, ArmsTheDelayAtLeastOneMillisecondAndMoreWhileBusy) {
  settings_.DetectionMode = kNoAction;
  settings_.MainDetectDelay = GetParam().delay;
  StartMonitoring();
  State().BusyCount = GetParam().busy;
  detect_->Fire();
  EXPECT_TRUE(detect_->Enabled());
  EXPECT_EQ(detect_->Interval(), std::chrono::milliseconds(GetParam().expectedMilliseconds));
}

INSTANTIATE_TEST_SUITE_P(Table, RearmTest,
                         ::testing::Values(RearmCase{0, 0, 1}, RearmCase{-5, 0, 1}, RearmCase{200, 0, 200},
                                           RearmCase{200, 1, 450}, RearmCase{0, 2, 251}));

// The timer must be rearmed on the error path too, or a single failed send would end detection.
TEST_F(DetectionLoopTest, AnErrorInsideTheTickIsReportedAndTheTimerStillRearms) {
  settings_.DetectionMode = kNoAction;
  StartMonitoring();
  web_.failSend = true;
  detect_->Fire();
  EXPECT_TRUE(detect_->Enabled());
  EXPECT_EQ(detect_->Interval(), 200ms);
  const std::string log = TodaysLog();
  EXPECT_NE(log.find("Error 5 (Stream refused)"), std::string::npos) << log;
  EXPECT_NE(log.find("in procedure DetectTimer_Timer of Module Main"), std::string::npos) << log;
  EXPECT_EQ(main_.titleUpdates, 2);  // the title is still refreshed

  web_.failSend = false;
  detect_->Fire();
  // The refused send is recorded as well, so the count is one failed call plus one that went
  // through.
  EXPECT_EQ(CountOf("SendMJPEGData"), 2);
}

// The timer can fire while monitoring is off; such a tick must not touch the capture device, and
// it keeps the short 20 ms interval.
TEST_F(DetectionLoopTest, TicksWhileNotMonitoringOnlyRefreshTheTitle) {
  detect_->Fire();
  detect_->Fire();
  EXPECT_EQ(capture_.getFrameCalls, 0);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(detect_->Interval(), 20ms);
  EXPECT_EQ(main_.titleUpdates, 2);
}

// With an empty picture and a failed grab there is no frame to compare, so the detector must not
// be called and no buffers may be set up for it.
TEST_F(DetectionLoopTest, AMotionTickBeforeTheFirstFrameAnalysesNothing) {
  capture_.MutablePicture().ClearUp();
  capture_.grabs = {false};
  StartMonitoring();
  Tick();
  EXPECT_EQ(capture_.getFrameCalls, 1);
  EXPECT_TRUE(detector_.Calls().empty());
  EXPECT_EQ(TodaysLog().find("Allocating memory"), std::string::npos);
  EXPECT_TRUE(detect_->Enabled());
}

// The markers form a ring of 22. Every tick moves the current border on by one and returns the one
// before it to idle, so the first tick, at index 0, resets the border at 21.
TEST_F(DetectionLoopTest, MarkersWrapAfterTwentyTwoFramesAndATriggeredOneStaysRed) {
  detector_.Push({});
  // Taken by the second tick, so it is marker 1 that turns red.
  detector_.Push({.moving = 20, .checked = 100, .sumX = 200, .sumY = 200});
  StartMonitoring();
  Tick();
  EXPECT_EQ(main_.borders[0], Engine::kMarkerCurrent);
  EXPECT_EQ(main_.borders[21], Engine::kMarkerIdle);
  EXPECT_EQ(main_.fills[0], Engine::kMarkerQuiet);
  // 21 more ticks make 22 in all, which brings the index back to 0.
  for (int i = 1; i < 22; ++i) Tick();

  EXPECT_EQ(State().MotionMarkerIndex, 0);
  EXPECT_EQ(main_.fills[1], Engine::kMarkerTriggered);
  EXPECT_EQ(main_.fills[2], Engine::kMarkerQuiet);
  EXPECT_EQ(main_.borders[21], Engine::kMarkerCurrent);
  EXPECT_EQ(main_.borders[20], Engine::kMarkerIdle);

  // Tick 23 draws marker 0 again and leaves marker 1 red; only tick 24, which reuses marker 1,
  // overwrites its fill.
  Tick();
  EXPECT_EQ(main_.borders[0], Engine::kMarkerCurrent);
  EXPECT_EQ(main_.borders[21], Engine::kMarkerIdle);
  EXPECT_EQ(main_.fills[1], Engine::kMarkerTriggered);
  Tick();
  EXPECT_EQ(main_.fills[1], Engine::kMarkerQuiet);
}

// Without a device the request is dropped before the title, the caption or the log is touched.
TEST_F(DetectionLoopTest, SetMonitoringWhileDisconnectedChangesNothing) {
  State().DeviceConnected = false;
  engine_->SetMonitoring(true);
  EXPECT_FALSE(State().Monitoring);
  EXPECT_EQ(main_.titleUpdates, 0);
  EXPECT_EQ(main_.monitorCaption, "");
  EXPECT_EQ(TodaysLog().find("monitoring"), std::string::npos);
}

// Both triggers are first checked once with an event count of 2, which leaves their last result
// false. Switching on turns the e-mail trigger's last result back to true, while the console
// trigger keeps its false, so a reset of the wrong trigger would show.
TEST_F(DetectionLoopTest, SwitchingOnResetsTheCountsAndTheAlertTriggersButNotUploads) {
  State().MotionCount = 4;
  State().EmailCount = 2;
  State().UploadCount = 7;
  triggers_.EmailTrigger.SetTriggerEvents(2);
  triggers_.ConsoleTrigger.SetTriggerEvents(2);
  EXPECT_FALSE(triggers_.EmailTrigger.CheckTrigger());
  EXPECT_FALSE(triggers_.ConsoleTrigger.CheckTrigger());
  engine_->SetMonitoring(true);
  EXPECT_EQ(State().MotionCount, 0);
  EXPECT_EQ(State().EmailCount, 0);
  EXPECT_EQ(State().UploadCount, 7);
  EXPECT_EQ(State().FramesToSkip, 1);
  EXPECT_TRUE(triggers_.EmailTrigger.LastTrigger());
  EXPECT_FALSE(triggers_.ConsoleTrigger.LastTrigger());
  EXPECT_EQ(video_.Light(), MotionLight::Green);
  EXPECT_NE(TodaysLog().find("Vorlane monitoring\r\n"), std::string::npos);

  engine_->SetMonitoring(false);
  EXPECT_EQ(video_.Light(), MotionLight::Grey);
  EXPECT_EQ(main_.monitorCaption, "&Start monitoring");
  EXPECT_NE(TodaysLog().find("Vorlane not monitoring\r\n"), std::string::npos);
}

// Only the first two calls may set the marker, once to false and once to true. The third comes
// after the change to timelapse mode and must add nothing, although the console is still enabled.
TEST_F(DetectionLoopTest, ConsoleStoppedMarkerFollowsMonitoringInMotionMode) {
  settings_.ConnectConsoleEnabled = true;
  engine_->SetMonitoring(true);
  engine_->SetMonitoring(false);
  settings_.DetectionMode = 1;
  engine_->SetMonitoring(false);
  EXPECT_EQ(CountOf("SetStoppedMarker(false)"), 1);
  EXPECT_EQ(CountOf("SetStoppedMarker(true)"), 1);
}

// The first tick saves at once. The later ones come 59, 60 and 90 seconds after it, and only the
// one at 60 saves, since the second still restarts the interval.
TEST_F(DetectionLoopTest, TimelapseSavesOnTheFirstTickThenOncePerInterval) {
  settings_.DetectionMode = 1;
  settings_.DetectionTimelapseInterval = 60;
  StartMonitoring();
  Tick();
  EXPECT_EQ(StillCount(), 1);
  // The time is an OLE date counted in days, so 1.0 / 86400 allows a difference of one second.
  EXPECT_NEAR(State().LastSnapshotTime, OleNow(clock_), 1.0 / 86400);

  clock_.Advance(59s);
  Tick();
  EXPECT_EQ(StillCount(), 1);
  clock_.Advance(1s);
  Tick();
  EXPECT_EQ(StillCount(), 2);
  clock_.Advance(30s);
  Tick();
  EXPECT_EQ(StillCount(), 2);
}

// Webcam mode replaces one fixed file on each tick, so the still count has to remain 0 even after
// a second tick.
TEST_F(DetectionLoopTest, WebcamRewritesTheCaptureFileAndSavesNoStills) {
  settings_.DetectionMode = 0;
  StartMonitoring();
  Tick();
  ASSERT_TRUE(FileExists(settings_.WebcamCaptureFile));
  EXPECT_TRUE(State().ImageAvailable);
  EXPECT_EQ(CountOf("SaveMonitorFeed(false)"), 1);
  Tick();
  EXPECT_EQ(StillCount(), 0);
}

// True when the bytes decode as a JPEG without even a warning (a cut-off file only warns).
bool DecodesWhole(const Bytes& bytes) {
  // The header is read first because the pixel buffer is sized from it; a header that can't be
  // read, or a size of zero, skips the decoding.
  tjhandle handle = tjInitDecompress();
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  bool whole = tjDecompressHeader3(handle, bytes.data(), bytes.size(), &width, &height, &subsampling,
                                   &colourspace) == 0 &&
               width > 0 && height > 0;
  if (whole) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    // A pitch of 0 means rows without padding, which matches the buffer of width * height * 3
    // bytes.
    whole = tjDecompress2(handle, bytes.data(), bytes.size(), pixels.data(), width, 0, height, TJPF_BGR, 0) == 0;
  }
  tjDestroy(handle);
  return whole;
}

// The reader thread opens the file as fast as it can while this thread keeps rewriting it. A
// failed read counts as torn just like a partial picture, so the file may not vanish between two
// versions either.
TEST_F(DetectionLoopTest, AReaderOfTheWebcamFileNeverSeesAPartOfOne) {
  settings_.DetectionMode = 0;
  capture_.SetPicture(160, 120);
  // A fixed seed fills the picture with the same noise on every run.
  uint32_t noise = 1;  // a busy picture makes a larger file, written in several steps
  for (uint8_t& byte : capture_.MutablePicture().Bits()) {
    noise = noise * 1103515245 + 12345;
    byte = static_cast<uint8_t>(noise >> 16);
  }
  StartMonitoring();
  // The file must exist before the reader starts, or its first read could count as torn.
  Tick();
  ASSERT_TRUE(FileExists(settings_.WebcamCaptureFile));

  // At least this many rewrites and reads overlap; the rewrites stop at a bound should the reader starve.
  constexpr int kRewrites = 300, kReads = 300, kRewriteLimit = 20000;
  std::atomic<int> reads = 0, torn = 0;
  std::atomic<bool> done = false;
  std::thread reader([&] {
    Bytes bytes;
    while (!done) {
      if (!ReadFileBytes(settings_.WebcamCaptureFile, bytes) || !DecodesWhole(bytes)) ++torn;
      ++reads;
    }
  });
  int rewrites = 0;
  // Runs until both minimums are met. If the limit of 20000 ends the loop first, the check on the
  // number of reads fails, so too little overlap can't pass unnoticed.
  while ((rewrites < kRewrites || reads < kReads) && rewrites < kRewriteLimit) {
    Tick();
    ++rewrites;
  }
  // Must be set before the join, since the reader loops until it sees it.
  done = true;
  reader.join();
  EXPECT_EQ(torn, 0) << "of " << reads << " reads during " << rewrites << " rewrites";
  EXPECT_GE(reads, kReads);
}

// The folder in the path doesn't exist, so the save fails. The frame must still reach the web
// server and the timer must still be rearmed.
TEST_F(DetectionLoopTest, AnUnwritableWebcamFileIsLoggedAndTheTickGoesOn) {
  settings_.DetectionMode = 0;
  settings_.WebcamCaptureFile = folder_ + "missing/folder/webcam.jpg";
  StartMonitoring();
  Tick();
  EXPECT_EQ(CountOf("SendMJPEGData"), 1);
  EXPECT_TRUE(detect_->Enabled());
  EXPECT_NE(TodaysLog().find("Error saving webcam image: 75, "), std::string::npos) << TodaysLog();
}

// The delayed start belongs to switching on; a stop request must not begin a countdown, even with
// the setting enabled.
TEST_F(DetectionLoopTest, StoppingWhileStoppedStartsNoDelay) {
  settings_.DetectionDelayedStart = true;
  settings_.DetectionDelayedDelay = 30;
  engine_->SetMonitoring(false);
  EXPECT_FALSE(engine_->DelayedStartSeconds());
  detect_->Fire();
  EXPECT_EQ(capture_.getFrameCalls, 0);
}

// EncodeCount adds up over frames. Saving the still, sending the frame and the two explicit
// requests share one encoding, and only a new frame raises the count to 2.
TEST_F(DetectionLoopTest, OneEncodePerProcessedFrameSharedByItsConsumers) {
  settings_.DetectionMode = 1;
  StartMonitoring();
  Tick();
  EngineContext& context = engine_->Context();
  EXPECT_EQ(context.CurrentFrameJpeg.EncodeCount(), 1);
  // The web server is handed the frame and its encoding with the call.
  EXPECT_EQ(web_.sentFrame, &context.CurrentFrameDIB);
  EXPECT_EQ(web_.sentJpeg, &context.CurrentFrameJpeg);
  context.Stills.MakeJpegWithMetadata();
  context.Stills.SaveJpegWithMetadata(folder_ + "copy.jpg");
  EXPECT_EQ(context.CurrentFrameJpeg.EncodeCount(), 1);
  Tick();
  context.Stills.MakeJpegWithMetadata();
  EXPECT_EQ(context.CurrentFrameJpeg.EncodeCount(), 2);
}

// One row of the job table: the mode and connection settings, and the calls expected once the
// queue has run, in order.
struct JobsCase {
  const char* name;
  int32_t mode;
  bool dialUp;
  bool console;
  std::vector<std::string> jobs;
  friend void PrintTo(const JobsCase& c, std::ostream* os) { *os << c.name; }
};

class QueuedJobsTest : public DetectionLoopTest, public ::testing::WithParamInterface<JobsCase> {};

// Checks the queue twice: straight after the tick the jobs are pending and none has run, then they
// run in the listed order.
TEST_P(QueuedJobsTest, EachModeQueuesItsJobsToRunAfterTheTick) {
  const JobsCase& c = GetParam();
  settings_.DetectionMode = c.mode;
  settings_.ConnectUseDialUp = c.dialUp;
  settings_.ConnectConsoleEnabled = c.console;
  settings_.ConnectConsoleAddress = folder_;
  settings_.DetectionInvertMotion = true;  // the first, skipped frame triggers
  StartMonitoring();
  detect_->Fire();
  EXPECT_TRUE(AlertCalls().empty());
  EXPECT_EQ(engine_->Async().PendingCount(), c.jobs.size());

  // The jobs become due only when the test clock moves, and they run while WaitFor waits for the
  // queue to empty.
  clock_.Advance(1ms);
  ASSERT_TRUE(testing::WaitFor([&] { return engine_->Async().PendingCount() == 0; }));
  EXPECT_EQ(AlertCalls(), c.jobs);
}

// With dial-up, one DialUpAndAlert job takes the place of the separate e-mail and upload jobs,
// while the program alert of motion mode stays a job of its own. With the console enabled, motion
// mode queues none of them.
INSTANTIATE_TEST_SUITE_P(
    Table, QueuedJobsTest,
    ::testing::Values(
        JobsCase{"Webcam", 0, false, false, {"UploadImages(false)"}},
        JobsCase{"WebcamDialUp", 0, true, false, {"DialUpAndAlert"}},
        JobsCase{"Timelapse", 1, false, false, {"SendEmailAlert(false)", "UploadImages(false)"}},
        JobsCase{"TimelapseDialUp", 1, true, false, {"DialUpAndAlert"}},
        JobsCase{"Motion", 2, false, false, {"RunProgramAlert(false)", "SendEmailAlert(false)", "UploadImages(false)"}},
        JobsCase{"MotionDialUp", 2, true, false, {"RunProgramAlert(false)", "DialUpAndAlert"}},
        JobsCase{"MotionConsole", 2, false, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DetectionLoopTest, AnUnknownJobDoesNothing) {
  engine_->Async_RunThread("reboot");
  EXPECT_TRUE(calls_.empty());
}

// The first attempt is scripted to fail and leaves the timer armed for another try. The second
// succeeds, switches the timer off and starts monitoring. The buttons are refreshed after either
// outcome.
TEST_F(DetectionLoopTest, ReconnectionRetriesUntilTheSourceAnswersThenMonitors) {
  settings_.Driver = "Network device";
  settings_.DriverParameters = "URL=http://192.168.0.90/video.mjpg";
  State().DeviceConnected = false;
  reconnect_->SetEnabled(true);
  capture_.connects = {false, true};

  reconnect_->Fire();
  EXPECT_TRUE(reconnect_->Enabled());
  EXPECT_FALSE(State().Monitoring);
  EXPECT_EQ(main_.buttonUpdates, 1);
  reconnect_->Fire();
  EXPECT_TRUE(State().DeviceConnected);
  EXPECT_TRUE(State().Monitoring);  // whatever the state was before
  EXPECT_FALSE(reconnect_->Enabled());
  EXPECT_EQ(main_.buttonUpdates, 2);
  EXPECT_EQ(capture_.connectCalls.back(), "Network device|URL=http://192.168.0.90/video.mjpg");
  const std::string log = TodaysLog();
  EXPECT_NE(log.find("Trying to reconnect to the capture device.\r\n"), std::string::npos);
  EXPECT_NE(log.find("Failed, waiting again.\r\n"), std::string::npos);
  EXPECT_NE(log.find("Successfully reconnected to the capture device.\r\n"), std::string::npos);
}

// The schedule check runs in every case. Webcam mode adds nothing to it, and in motion mode the
// console's two calls replace the archive and disk checks. The console setting makes no difference
// in timelapse mode.
TEST_F(DetectionLoopTest, HousekeepingRunsTheChecksOfTheMode) {
  struct Case {
    int32_t mode;
    bool console;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases{
      {0, false, {"CheckSchedule"}},
      {1, false, {"CheckSchedule", "CheckArchive", "CheckDiskSpace"}},
      {1, true, {"CheckSchedule", "CheckArchive", "CheckDiskSpace"}},
      {2, false, {"CheckSchedule", "CheckArchive", "CheckDiskSpace"}},
      {2, true, {"CheckSchedule", "ProcessConsoleCommands", "CheckConsoleLink"}},
  };
  sched_->SetEnabled(true);
  for (const Case& c : cases) {
    // Cleared for each case because the comparison covers the whole call list.
    calls_.clear();
    settings_.DetectionMode = c.mode;
    settings_.ConnectConsoleEnabled = c.console;
    sched_->Fire();
    EXPECT_EQ(calls_, c.calls) << c.mode << " " << c.console;
  }
}

// The return timer works once: it switches itself off even when no camera is connected and no call
// is made. The roaming timer stays armed, so the tour goes on.
TEST_F(DetectionLoopTest, PTZReturnSendsTheCameraHomeOnceAndTheTourMovesOn) {
  ptzTimer_->SetEnabled(true);
  roaming_->SetEnabled(true);
  ptzTimer_->Fire();
  roaming_->Fire();
  EXPECT_TRUE(calls_.empty());
  EXPECT_FALSE(ptzTimer_->Enabled());

  ptz_.connected = true;
  ptzTimer_->SetEnabled(true);
  ptzTimer_->Fire();
  roaming_->Fire();
  EXPECT_EQ(calls_, (std::vector<std::string>{"Home", "NextPreset"}));
  EXPECT_FALSE(ptzTimer_->Enabled());
  EXPECT_TRUE(roaming_->Enabled());
}

// Both delays have to be measured on a clock that doesn't restart at midnight: the time of day
// drops from 23:59:58 to 00:00:02 between the trigger and the next tick.
TEST_F(DetectionLoopTest, ZoomBackAndAutoMinimiseComeAcrossMidnight) {
  clock_.SetNow(testing::LocalTime(2026, 12, 14, 23, 59, 58));
  settings_.DetectionZoomMotion = true;
  // In milliseconds, so the zoom returns 10 seconds after the trigger.
  settings_.DetectionZoomOutDelay = 10000;
  settings_.MainAutoPopup = true;
  main_.minimised = true;
  detector_.Push({});
  detector_.Push({.moving = 20, .checked = 100});
  StartMonitoring();
  detect_->Fire();
  detect_->Fire();  // triggers at 23:59:58
  EXPECT_EQ(video_.MotionZoomLevel(), 1);
  EXPECT_TRUE(engine_->ZoomBackPending());
  EXPECT_FALSE(main_.minimised);

  // Counted from the trigger, the ticks come at 4, 6 and 11 seconds: the window is still open at 4
  // and minimised by 6, while the zoom holds at 6 and is back by 11.
  clock_.Advance(4s);  // past midnight
  detect_->Fire();
  EXPECT_FALSE(main_.minimised);
  clock_.Advance(2s);
  detect_->Fire();
  EXPECT_TRUE(main_.minimised);
  EXPECT_EQ(video_.MotionZoomLevel(), 1);

  clock_.Advance(5s);
  detect_->Fire();
  EXPECT_EQ(video_.MotionZoomLevel(), 0);
  EXPECT_FALSE(engine_->ZoomBackPending());
}

// A click shows that someone is at the window, so the pending minimise is dropped by either
// button.
TEST_F(DetectionLoopTest, ButtonClicksCancelThePendingMinimise) {
  State().AutoMinimiseTime = clock_.Monotonic() + 5s;
  engine_->MonitorButtonClick();
  EXPECT_FALSE(State().AutoMinimiseTime);
  EXPECT_TRUE(State().Monitoring);

  State().AutoMinimiseTime = clock_.Monotonic() + 5s;
  main_.showStream = true;
  engine_->ShowStreamClick();
  EXPECT_FALSE(State().AutoMinimiseTime);
  EXPECT_TRUE(video_.Visible());
  // With the main window minimised the same click hides the video, although showStream is still
  // set.
  main_.minimised = true;
  engine_->ShowStreamClick();
  EXPECT_FALSE(video_.Visible());
}

}  // namespace
}  // namespace vorlane
