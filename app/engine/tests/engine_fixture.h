// An engine over recording fakes and a scripted detector, with hand-fired timers, a fake clock and
// a temporary program folder.
#pragma once

#include <memory>
#include <string>

#include "app/engine/engine.h"
#include "app/engine/tests/stand_in_video_windows.h"
#include "app/engine/tests/engine_fakes.h"
#include "app/engine/tests/scripted_motion_detector.h"
#include "app/engine/detection/triggers.h"
#include "app/settings/settings.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "platform/core/errors.h"

namespace vorlane::testing {

// The stand-in windows, whose zoomed view can be made to fail.
class FailingZoomWindows final : public StandInVideoWindows {
 public:
  bool failZoom = false;  // UpdateZoomed raises error 6
  void UpdateZoomed() override {
    if (failZoom) RaiseError(6, "Overflow");
    StandInVideoWindows::UpdateZoomed();
  }
};

class EngineFixture : public ProgramFolderTest {
 protected:
  void SetUp() override {
    // Runs first because the paths below are built from folder_, which belongs to the base
    // fixture.
    ProgramFolderTest::SetUp();
    folders_ = Folders::Of(folder_);
    folders_.WorkingFolder = folder_;
    folders_.StillsFolder = folder_ + "Stills/";
    // Hands over pointers to fixture members, so the clock and folders must live as long as the
    // settings use them.
    settings_.SetServices({.clock = &clock_, .folders = &folders_});
    settings_.CurrentProfile = "Home";
    settings_.MainGUID = "{00000000-0000-0000-0000-000000000001}";
    settings_.MainSaveQuality = 75;
    settings_.DetectionMode = 2;
    settings_.MainDetectDelay = 200;
    settings_.MainLostFeedCount = 3;
    settings_.MainLostFeedAction = 2;
    settings_.DetectionTimelapseInterval = 60;
    settings_.DetectionSaveImages = false;
    settings_.DetectionCloudFilterLevel = 1;
    settings_.DetectionLogicTrigger = 10;
    settings_.DetectionLogicLevel = 20;
    settings_.DetectionBlockSize = 4;
    settings_.DetectionStepSize = 4;
    settings_.DetectionTrackCrossHairs = true;
    settings_.DetectionZoomOutDelay = 10000;
    settings_.OverlayCrossHairs = false;
    settings_.ConnectSaveLocally = true;
    settings_.WebcamCaptureFile = folder_ + "webcam.jpg";
    Engine::Timers timers;
    // Each call leaves a plain pointer in the fixture while the timer itself moves into the engine
    // below. Tests fire timers through those pointers, which must not be used once the engine is
    // gone.
    timers.detect = MakeTimer(detect_, 20);
    timers.sched = MakeTimer(sched_, 10000);
    timers.reconnect = MakeTimer(reconnect_, 30000);
    timers.ptz = MakeTimer(ptzTimer_, 10000);
    timers.roaming = MakeTimer(roaming_, 10000);
    engine_ = std::make_unique<Engine>(parts_.Services(settings_, clock_, capture_, video_, detector_),
                                       std::move(timers));
    engine_->AttachMain(main_);
    capture_.SetPicture(64, 48);
    // Marks the device as connected directly, without a call to Connect, so connectCalls is not
    // filled by this step.
    State().DeviceConnected = true;
    detect_->SetEnabled(true);
  }
  void TearDown() override {
    // Destroys the engine before the base fixture cleans up, so it does not outlive the set-up it
    // runs on.
    engine_.reset();
    ProgramFolderTest::TearDown();
  }

  // Takes the pointer by reference so that it can fill in the caller's handle; ownership goes only
  // to the returned unique_ptr.
  static std::unique_ptr<EngineTimer> MakeTimer(ManualEngineTimer*& handle, int milliseconds) {
    auto timer = std::make_unique<ManualEngineTimer>(std::chrono::milliseconds(milliseconds));
    handle = timer.get();
    return timer;
  }

  MonitoringState& State() { return engine_->State(); }
  // The file name comes from the fake clock at the moment of the call, so advancing the clock can
  // change which log is read.
  std::string TodaysLog() const { return ReadText(LogFileName(OleNow(clock_))); }
  // Switches monitoring on and lets the first frame pass, which never triggers.
  void StartMonitoring() {
    engine_->SetMonitoring(true);
    // Drops the entries made while switching on, so later counts start from zero.
    calls_.clear();
  }
  // Fires the detection timer once and advances the clock by the interval it was armed with.
  void Tick() {
    detect_->Fire();
    // The interval is read after firing, so a new one set by the handler counts at once: if it
    // changes 20 ms to 200 ms, the clock moves by 200.
    clock_.Advance(detect_->Interval());
  }
  int CountOf(const std::string& call) const {
    // Compares whole entries, so "SaveConsoleJpg(true)" must include its flag; "SaveConsoleJpg"
    // alone matches nothing.
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
  }

  CallLog calls_;
  Folders folders_;
  Settings settings_;
  FakeFrameCapture capture_;
  FailingZoomWindows video_;
  ScriptedMotionDetector detector_;
  // Must stay below calls_, which it refers to, and above the references that follow, which are
  // bound to its members.
  FakeEngineParts parts_{calls_, clock_};
  FakeWebServer& web_ = parts_.web;
  FakePTZController& ptz_ = parts_.ptz;
  FakeTimespanRecorder& avi_ = parts_.avi;
  Triggers& triggers_ = parts_.triggers;
  FakeRecording& recording_ = parts_.recording;
  FakeConsoleLink& console_ = parts_.console;
  FakeScheduleArchive& schedule_ = parts_.schedule;
  FakeAlertJobs& alerts_ = parts_.alerts;
  FakeMainWindow main_{calls_};
  ManualEngineTimer* detect_ = nullptr;
  ManualEngineTimer* sched_ = nullptr;
  ManualEngineTimer* reconnect_ = nullptr;
  ManualEngineTimer* ptzTimer_ = nullptr;
  ManualEngineTimer* roaming_ = nullptr;
  // Declared last, so even without TearDown it would be destroyed before the members it was built
  // from.
  std::unique_ptr<Engine> engine_;
};

}  // namespace vorlane::testing
