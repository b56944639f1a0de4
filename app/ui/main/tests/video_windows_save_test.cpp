// The profile keeps what the live and motion windows show: their places, both zooms, the centre
// and the "motion" button.
#include <gtest/gtest.h>

#include "app/engine/engine.h"
#include "app/standins/null_services.h"
#include "app/engine/tests/scripted_motion_detector.h"
#include "app/settings/settings.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "app/ui/main/main_window.h"
#include "app/ui/main/program_settings_host.h"
#include "app/ui/main/tests/startup_fakes.h"
#include "app/ui/video/video_stream_windows.h"

namespace vorlane::testing {
namespace {

// Wires real video windows, engine, main window and settings host to fakes for capture, web, tray
// and tools. A save then collects its values from the windows through the host and writes them to
// a profile in the fixture's folder.
class VideoWindowsSaveTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    folders_ = Folders::Of(folder_);
    ASSERT_TRUE(MakePath(folders_.ProfilesFolder));
    Engine::Timers timers;
    for (auto* timer : {&timers.detect, &timers.sched, &timers.reconnect, &timers.ptz, &timers.roaming})
      *timer = std::make_unique<ManualEngineTimer>(std::chrono::milliseconds(1000));
    // The engine comes first because the main window and the settings host both take a reference
    // to it.
    engine_ = std::make_unique<Engine>(parts_.Services(settings_, clock_, capture_, video_, web_, ptz_, detector_),
                                       std::move(timers));
    main_ = std::make_unique<Main>(MainServices{
        .settings = settings_,
        .engine = *engine_,
        .video = video_,
        .capture = capture_,
        .web = web_,
        .ptz = ptz_,
        .tools = tools_,
        .tray = tray_,
        .saveProfile = [] {},
        .trayAvailable = [] { return false; },
        .onEnded = [](int) {},
        .shutDownTimer = std::make_unique<ManualEngineTimer>(std::chrono::milliseconds(1000)),
    });
    // The video windows are a plain member, built before the engine and the main window exist, so
    // both are attached afterwards.
    video_.AttachEngine(*engine_);
    video_.AttachMain(*main_);
    host_ = std::make_unique<ProgramSettingsHost>(*main_, video_, capture_, *engine_);
    // Settings gets plain pointers to the host and the folders, so both must stay alive while it
    // saves.
    settings_.SetServices({.host = host_.get(), .folders = &folders_});
    settings_.CurrentProfile = "Cam";
  }
  void TearDown() override {
    // Tears down in reverse order of creation: the host refers to the main window and the engine,
    // and the main window refers to the engine.
    host_.reset();
    main_.reset();
    engine_.reset();
    ProgramFolderTest::TearDown();
  }

  Folders folders_;
  Settings settings_;
  FakeCapture capture_;
  NullPTZController ptz_;
  FakeToolWindows tools_;
  ScriptedWebServer web_;
  FakeTray tray_;
  ScriptedMotionDetector detector_;
  NullEngineParts parts_{clock_};
  // Declared after the settings, capture, PTZ and tools members it is given, so that those are
  // constructed first and destroyed last.
  VideoStreamWindows video_{{settings_, capture_, ptz_, tools_}};
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Main> main_;
  std::unique_ptr<ProgramSettingsHost> host_;
};

TEST_F(VideoWindowsSaveTest, SaveReadsBackTheWindowsState) {
  // The numbers all differ, so a swapped pair such as X and Y, or the two zooms, would fail below.
  video_.MoveMonitorWindow({150, 300});
  video_.MoveMotionWindow({1500, 45});
  video_.Zoom(1);
  video_.SetMotionZoomLevel(-2);
  video_.CenterOn(40, 30);
  video_.SetButtonPressed("motion", true);
  settings_.Save();

  // A second Settings without a host can get these values only from the stored profile, not from
  // the live windows.
  Settings read({.folders = &folders_});
  read.CurrentProfile = "Cam";
  read.ReadProfile();
  EXPECT_EQ(read.WinMonitorX, 150);
  EXPECT_EQ(read.WinMonitorY, 300);
  EXPECT_EQ(read.WinMotionX, 1500);
  EXPECT_EQ(read.WinMotionY, 45);
  EXPECT_EQ(read.MainMonitorZoom, 1);
  EXPECT_EQ(read.MainMotionZoom, -2);
  EXPECT_EQ(read.MainCenterX, 40);
  EXPECT_EQ(read.MainCenterY, 30);
  EXPECT_TRUE(read.MainShowMotion);

  // The reader still holds true from the first pass, so false here proves that the second save
  // replaced the stored value and that reading overwrites the old one.
  video_.SetButtonPressed("motion", false);
  settings_.Save();
  read.ReadProfile();
  EXPECT_FALSE(read.MainShowMotion);
}

}  // namespace
}  // namespace vorlane::testing
