// The camera control end to end: the real engine on the synthetic scene with the motion library,
// the PTZ controller with real drivers, and a camera on 127.0.0.1 that records what it is sent.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <thread>

#include "app/alerts/app_ptz_controller.h"
#include "app/engine/engine.h"
#include "app/engine/seams/motion_detector.h"
#include "app/engine/sources/synthetic_frame_source.h"
#include "app/engine/tests/stand_in_video_windows.h"
#include "app/settings/field_table.h"
#include "app/settings/settings.h"
#include "app/standins/null_services.h"
#include "app/standins/null_devices.h"
#include "app/ui/main/program_web_ptz.h"
#include "app/web/http_request.h"
#include "platform/data/guid.h"
#include "ptz/ptz_drivers.h"
#include "testpeers/fake_ptz_camera.h"

namespace vorlane {
namespace {

using namespace testpeers;
using namespace std::chrono_literals;

// The script path for which the fake camera is given its answer. Requests come back from Seen() in
// another form, as "GET", path and query.
const std::string kAxisScript = "/axis-cgi/com/ptz.cgi";
// The first request the Axis driver sends on connecting. Tests compare it or skip it before they
// look at the moves.
const std::string kAxisProbe = "GET /axis-cgi/com/ptz.cgi?&query=position";

// Held by value in the fixture and declared before the engine, so these outlive it.
struct PTZEngineParts {
  Triggers triggers;
  NullTimespanRecorder avi;
  NullRecording recording;
  NullConsoleLink console;
  NullScheduleArchive schedule;
  NullAlertJobs alerts;
};

// Tests choose a driver and its options in settings_, call StartEngine and then CheckController,
// which connects to the fake camera. After that they fire timers or call the controller, and
// compare the requests in camera_.Seen(). No timer runs by itself, so the order of requests is
// fixed.
class PTZEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(work_.isValid());
    folder_ = work_.path().toStdString() + "/";
    ::setenv("VORLANE_HOME", folder_.c_str(), 1);
    // Makes the driver names used below, such as "VLPTZ.Axis", known before a controller looks for
    // one.
    ptz::RegisterPTZ();
    folders_ = Folders::Of(folder_);
    folders_.WorkingFolder = folder_;
    folders_.StillsFolder = folder_ + "Stills/";
    settings_.SetServices({.triggers = &parts_.triggers, .folders = &folders_});
    ComputedDefaults defaults;
    defaults.NewGUID = NewGUIDString();
    defaults.ProgramFolder = folder_;
    // The defaults go in first; applied later they would overwrite the values set below.
    ApplyDefaults(settings_, defaults);
    settings_.CurrentProfile = "Yard";
    settings_.MainWorkingPath = folder_;
    settings_.DetectionMode = 2;
    settings_.DetectionSaveImages = false;
    settings_.PTZEnabled = true;
    // The number of frames to skip after a move; the tracking test finds it again in FramesToSkip.
    settings_.PTZSettleDelay = 4;
    camera_.Play(kAxisScript, Ok("pan=0\ntilt=0\n"));
    camera_.Play("/cgi-bin/camctrl.cgi", Ok("ok\n"));
  }

  // The engine over the synthetic scene, with every timer fired by hand.
  void StartEngine() {
    Engine::Timers timers;
    // Manual gives the timer to the engine and leaves a plain pointer in detect_, through which a
    // test fires it.
    timers.detect = Manual(detect_, 200ms);
    timers.sched = Manual(sched_, 5000ms);
    timers.reconnect = Manual(reconnect_, 30000ms);
    timers.ptz = Manual(ptzTimer_, 10000ms);
    timers.roaming = Manual(roaming_, 10000ms);
    engine_ = std::make_unique<Engine>(
        ServicesWithParts(parts_, settings_, SystemClock::Instance(), source_, video_, web_, controller_, detector_),
        std::move(timers));
    engine_->CreateFrameCounter();
    engine_->CreateSharedObjects();
    // The controller can be attached only once the engine exists, and before CheckController is
    // called.
    controller_.AttachEngine(*engine_, source_);
    ASSERT_TRUE(source_.Connect(settings_.Driver, settings_.DriverParameters));
    // Set by hand, because the source was connected directly and not through the engine.
    engine_->State().DeviceConnected = true;
  }

  // Ownership goes to the caller and on into the engine. The handle owns nothing and is good only
  // as long as the engine keeps the timer.
  static std::unique_ptr<EngineTimer> Manual(ManualEngineTimer*& handle, std::chrono::milliseconds interval) {
    auto timer = std::make_unique<ManualEngineTimer>(interval);
    handle = timer.get();
    return timer;
  }

  QTemporaryDir work_;
  std::string folder_;
  Folders folders_;
  Settings settings_;
  PTZEngineParts parts_;
  FakeCamera camera_;
  LibraryMotionDetector detector_{VORLANE_MOTION_FILE};
  SyntheticFrameSource source_{{.width = 320, .height = 240, .movingBox = true}};
  StandInVideoWindows video_;
  NullWebServer web_{[] { return false; }};
  AppPTZController controller_{settings_};
  // Declared after the source, detector, controller and settings, so it is destroyed before the
  // things it was built with.
  std::unique_ptr<Engine> engine_;
  ManualEngineTimer* detect_ = nullptr;
  ManualEngineTimer* sched_ = nullptr;
  ManualEngineTimer* reconnect_ = nullptr;
  ManualEngineTimer* ptzTimer_ = nullptr;
  ManualEngineTimer* roaming_ = nullptr;
};

TEST_F(PTZEngineTest, TrackingSteersTheCameraAndTheTimerSendsItHome) {
  ASSERT_TRUE(detector_.Available()) << detector_.Unavailable();
  settings_.PTZDriver = "VLPTZ.Axis";
  settings_.PTZSettings = OptionsFor(camera_.Address());
  settings_.PTZTrackMotion = true;
  settings_.PTZHomePan = 20;
  StartEngine();
  controller_.CheckController();
  ASSERT_TRUE(controller_.Connected());
  // Connecting makes two requests: the probe, then the move to the home position, pan 20 from
  // PTZHomePan.
  EXPECT_EQ(camera_.Seen(), (std::vector<std::string>{kAxisProbe, "GET /axis-cgi/com/ptz.cgi?&pan=20"}));

  engine_->SetMonitoring(true);
  detect_->SetEnabled(true);
  // Clears the frames to skip, so that the first tick already looks at the picture.
  engine_->State().FramesToSkip = 0;
  // Motion needs earlier frames to compare with, so up to six ticks are allowed. The loop ends at
  // the first motion, which keeps the camera at a single tracking move.
  for (int i = 0; i < 6 && engine_->State().MotionCount == 0; ++i) {
    detect_->Fire();
    QCoreApplication::processEvents();
  }
  ASSERT_GE(engine_->State().MotionCount, 1);
  const std::vector<std::string> seen = camera_.Seen();
  ASSERT_EQ(seen.size(), 3u);
  // Probe, home and one move make three requests. The angle depends on where the moving box was
  // seen, so only the start of the request is compared.
  EXPECT_TRUE(seen[2].starts_with("GET /axis-cgi/com/ptz.cgi?&pan=")) << seen[2];
  // Set to 4 by the move; the tick that moved may count its own frame off.
  EXPECT_GE(engine_->State().FramesToSkip, 3);
  EXPECT_TRUE(ptzTimer_->Enabled());

  // The move switched this timer on. Firing it sends the camera back to pan 20, and it switches
  // itself off so that home is not requested again.
  ptzTimer_->Fire();
  EXPECT_EQ(camera_.Seen().back(), "GET /axis-cgi/com/ptz.cgi?&pan=20");
  EXPECT_FALSE(ptzTimer_->Enabled());
}

TEST_F(PTZEngineTest, TheTourVisitsItsPresetsInOrder) {
  settings_.PTZDriver = "VLPTZ.Axis";
  settings_.PTZSettings = OptionsFor(camera_.Address());
  settings_.PTZRoaming = true;
  // Name, pan, tilt, whether the tour includes it, and the seconds to stay. Shed is left out, so
  // three ticks visit Door, Gate and Door again.
  settings_.PTZPresets = {{"Door", 30, 5, true, 20}, {"Shed", 60, 0, false, 20}, {"Gate", -30, -5, true, 25}};
  StartEngine();
  controller_.CheckController();
  ASSERT_TRUE(roaming_->Enabled());
  for (int i = 0; i < 3; ++i) roaming_->Fire();
  const std::vector<std::string> seen = camera_.Seen();
  // The first request is the connection probe and is skipped.
  EXPECT_EQ(std::vector<std::string>(seen.begin() + 1, seen.end()),
            (std::vector<std::string>{"GET /axis-cgi/com/ptz.cgi?&pan=30&tilt=5",
                                      "GET /axis-cgi/com/ptz.cgi?&pan=-30&tilt=-5",
                                      "GET /axis-cgi/com/ptz.cgi?&pan=30&tilt=5"}));
  // The timer takes the stay of the preset just reached: Door's 20 seconds, not Gate's 25.
  EXPECT_EQ(roaming_->Interval(), 20000ms);
}

TEST_F(PTZEngineTest, PresetsOfACameraWithSlotsAreSlotRequests) {
  settings_.PTZDriver = "VLPTZ.Elmo";  // six slots
  settings_.PTZSettings = OptionsFor(camera_.Address());
  settings_.PTZPresets = {{"Door", 30, 5, true, 20}, {"Shed", 60, 0, false, 20}};
  camera_.Play("/cgi-bin/ctrl", Ok("NG"));  // the probe's answer
  StartEngine();
  controller_.CheckController();
  ASSERT_TRUE(controller_.Connected()) << ::testing::PrintToString(camera_.Seen());
  // From here on the camera accepts requests; the answer set before was meant for the probe alone.
  camera_.Play("/cgi-bin/ctrl", Ok("OK"));
  camera_.Play("/cgi-bin/pmem", Ok("OK"));
  // Counts the requests made while connecting, so that only those of the two calls below are
  // compared.
  const size_t before = camera_.Seen().size();
  // Presets count from 0 here and the camera's slots from 1, so preset 2 is recalled from slot 3.
  // SaveRealPreset takes the page's number, which is already 3, and stores to the same slot.
  controller_.GotoPreset(2);
  controller_.SaveRealPreset(3);  // the page's third entry: preset 2
  const std::vector<std::string> seen = camera_.Seen();
  EXPECT_EQ(std::vector<std::string>(seen.begin() + static_cast<long>(before), seen.end()),
            (std::vector<std::string>{"GET /cgi-bin/ctrl?prst=3", "GET /cgi-bin/pmem?3"}));
}

TEST_F(PTZEngineTest, TheWebControlPageMovesTheCamera) {
  settings_.PTZDriver = "VLPTZ.Axis";
  settings_.PTZSettings = OptionsFor(camera_.Address());
  StartEngine();
  controller_.CheckController();
  ProgramWebPTZ web(controller_);
  HTTPRequest request;
  // The blank line at the end completes the request header.
  request.SetRequestData("GET /ptz/control.htm?move=left&angle=5 HTTP/1.1\r\nHost: x\r\n\r\n");
  const Bytes reply = web.Process(request, "127.0.0.1");
  const std::string text(reply.begin(), reply.end());
  EXPECT_TRUE(text.starts_with("HTTP/1.0 200 OK\r\n")) << text;
  EXPECT_TRUE(text.ends_with("\r\n\r\nOK")) << text;
  // Five degrees to the left reach the camera as pan=-5, so left is the negative direction.
  EXPECT_EQ(camera_.Seen().back(), "GET /axis-cgi/com/ptz.cgi?&pan=-5");
}

}  // namespace
}  // namespace vorlane
