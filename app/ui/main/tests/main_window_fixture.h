// A main window over recording fakes, with hand-fired timers and a temporary program folder.
#pragma once

#include <memory>

#include "app/engine/engine.h"
#include "app/standins/null_services.h"
#include "app/standins/null_devices.h"
#include "app/engine/tests/stand_in_video_windows.h"
#include "app/engine/tests/scripted_motion_detector.h"
#include "app/settings/settings.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "app/ui/main/main_window.h"
#include "app/ui/main/tests/startup_fakes.h"

namespace vorlane::testing {

// The Engine and Main are the real classes; what surrounds them is faked. A test sets the
// settings, engine state or fakes, acts on main_ or fires a timer handle, then reads what the
// fakes recorded. A derived fixture that repoints captureSource_ must keep its source alive until
// this TearDown has run.
class MainWindowFixture : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    Engine::Timers timers;
    timers.detect = MakeTimer(detect_, 20);
    timers.sched = MakeTimer(sched_, 10000);
    timers.reconnect = MakeTimer(reconnect_, 30000);
    timers.ptz = MakeTimer(ptzTimer_, 10000);
    timers.roaming = MakeTimer(roaming_, 10000);
    engine_ = std::make_unique<Engine>(parts_.Services(settings_, clock_, *captureSource_, video_, web_, ptz_, detector_),
                                       std::move(timers));
    settings_.CurrentProfile = "Home";
    settings_.DetectionMode = 2;
    // The callbacks read and write the fixture's members when they are called, so a test can still
    // change trayAvailable_ after SetUp.
    MainServices services{
        .settings = settings_,
        .engine = *engine_,
        .video = video_,
        .capture = *captureSource_,
        .web = web_,
        .ptz = ptz_,
        .tools = tools_,
        .tray = tray_,
        .saveProfile = [this] { ++saves_; },
        .trayAvailable = [this] { return trayAvailable_; },
        .onEnded = [this](int status) { endedStatus_ = status; },
        .shutDownTimer = MakeTimer(shutDown_, 1000),
    };
    main_ = std::make_unique<Main>(std::move(services));
    // Main is given the engine by reference, so the engine is built first and learns of its window
    // only here.
    engine_->AttachMain(*main_);
  }
  // Main goes before the engine it refers to. The timers go with their owners, so the raw timer
  // handles must not be used after this.
  void TearDown() override {
    main_.reset();
    engine_.reset();
    ProgramFolderTest::TearDown();
  }

  // Ownership goes to the caller, while the handle keeps a plain pointer through which the test
  // can fire or inspect the timer.
  static std::unique_ptr<EngineTimer> MakeTimer(ManualEngineTimer*& handle, int milliseconds) {
    auto timer = std::make_unique<ManualEngineTimer>(std::chrono::milliseconds(milliseconds));
    handle = timer.get();
    return timer;
  }

  // The file name follows the test clock, so advancing it past midnight selects another day's log.
  std::string TodaysLog() const { return ReadText(LogFileName(OleNow(clock_))); }

  Settings settings_;
  FakeCapture capture_;
  // What the engine and the main window drive; a fixture may point it elsewhere before SetUp.
  CaptureSource* captureSource_ = &capture_;
  StandInVideoWindows video_;
  ScriptedWebServer web_;
  NullPTZController ptz_;
  ScriptedMotionDetector detector_;
  NullEngineParts parts_{clock_};
  FakeToolWindows tools_;
  FakeTray tray_;
  ManualEngineTimer* detect_ = nullptr;
  ManualEngineTimer* sched_ = nullptr;
  ManualEngineTimer* reconnect_ = nullptr;
  ManualEngineTimer* ptzTimer_ = nullptr;
  ManualEngineTimer* roaming_ = nullptr;
  ManualEngineTimer* shutDown_ = nullptr;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Main> main_;
  int saves_ = 0;
  // Stays -1 until onEnded runs, which tells "not ended" from an end with status 0.
  int endedStatus_ = -1;
  bool trayAvailable_ = true;
};

}  // namespace vorlane::testing
