// The program watching a local camera: a profile naming a scripted V4L2 node is loaded, connects
// through the real capture control and device, and the detection loop saves indexed stills.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImageReader>
#include <QTimer>

#include <memory>
#include <string>

#include "app/devices/capture_sources.h"
#include "app/devices/framix_capture.h"
#include "app/replay/stills_on_disk.h"
#include "app/settings/command_line.h"
#include "app/ui/main/profile_load.h"
#include "app/ui/main/program_settings_host.h"
#include "app/ui/main/tests/main_window_fixture.h"
#include "capture/parameters.h"
#include "imaging/digital_signature.h"
#include "platform/core/objects.h"
#include "wdm/tests/fake_v4l2_device.h"
#include "wdm/wdm_device.h"

namespace vorlane::testing {
namespace {

const ScriptedMotion kMoving{.moving = 20, .checked = 100, .sumX = 200, .sumY = 200};

class LocalCameraTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    RegisterCaptureSources();
    // The machine's nodes give way to a scripted one.
    path_ = io_.AddNode();
    Register<IWDMDevice>(kWDMDeviceProgId,
                         [this] { return std::unique_ptr<IWDMDevice>(std::make_unique<WDMDevice>(io_, deviceClock_)); });
    framix_ = std::make_unique<FramixCapture>();
    captureSource_ = framix_.get();
    MainWindowFixture::SetUp();
    host_ = std::make_unique<ProgramSettingsHost>(*main_, video_, *framix_, *engine_);
    folders_ = Folders::Of(folder_);
    ASSERT_TRUE(MakePath(folders_.ProfilesFolder));
    settings_.SetServices({.host = host_.get(), .folders = &folders_});
    // The camera: a frame into every free buffer, as often as the event loop turns.
    feed_.setInterval(2);
    QObject::connect(&feed_, &QTimer::timeout, [this] { io_.Deliver(FakeV4l2Device::YuyvFrame(320, 240, 90, 100, 160)); });
    feed_.start();
  }
  void TearDown() override {
    feed_.stop();
    MainWindowFixture::TearDown();
    host_.reset();
    framix_.reset();
    Unregister(kWDMDeviceProgId);
  }

  FakeV4l2Device io_;
  SystemClock deviceClock_;  // the device's frame time-out
  std::string path_;
  QTimer feed_;
  std::unique_ptr<FramixCapture> framix_;
  std::unique_ptr<ProgramSettingsHost> host_;
  Folders folders_;
  StartupOptions options_;
};

TEST_F(LocalCameraTest, AProfileNamingTheDeviceSavesIndexedStills) {
  {
    Settings stored({.folders = &folders_});
    stored.CurrentProfile = "Home";
    stored.ReadProfile();
    stored.Driver = "Fake Camera";
    stored.DriverParameters = "Stream=320x240x15XX";
    stored.DetectionMode = 2;
    stored.DetectionSaveImages = true;
    stored.MainAutoStart = true;
    stored.DetectionDelayedStart = false;
    stored.Save("Home");
  }
  ProfileLoadTargets targets{*main_, video_, *framix_, *engine_, tools_, web_, ptz_, options_};
  ASSERT_TRUE(ApplyProfile(settings_, "Home", targets));
  EXPECT_TRUE(boxes_.Requests().empty());
  ASSERT_TRUE(engine_->State().DeviceConnected) << framix_->LastError();
  ASSERT_TRUE(engine_->State().Monitoring);
  EXPECT_NE(TodaysLog().find("Connected "), std::string::npos);
  EXPECT_EQ(io_.State(path_).timePerFrame.denominator, 15u);
  // The control's own Parameters replace the profile's: the stream and the device's settings.
  EXPECT_EQ(GetParameter(settings_.DriverParameters, "Stream"), "320x240x15XX");
  EXPECT_EQ(GetParameter(settings_.DriverParameters, "DeviceSettings").size(), 4096u);

  // The program starts its timers after the load. The first analysed frame only fills the comparison.
  detect_->SetEnabled(true);
  for (int tick = 0; tick < 4; ++tick) {
    detector_.Push(kMoving);
    detect_->Fire();
    QCoreApplication::processEvents();
    clock_.Advance(std::chrono::seconds(1));
  }
  EXPECT_EQ(engine_->State().MotionCount, 3);
  EXPECT_EQ(engine_->State().FailedGrabCount, 0);
  EXPECT_EQ(framix_->Picture().Width(), 320);

  const std::vector<DayFolderContents> days = ReadStillsFolder(folders_.StillsFolder);
  ASSERT_EQ(days.size(), 1u);
  const DayFolderContents& day = days[0];
  ASSERT_EQ(day.stills.size(), 3u);
  ASSERT_EQ(day.records.size(), day.stills.size());
  EXPECT_EQ(day.indexBytes, day.records.size() * IndexRecordSize);
  for (size_t i = 0; i < day.stills.size(); ++i) {
    EXPECT_EQ(StillNameOfRecord(day.name, day.records[i]), day.stills[i]);
    const std::string file = folders_.StillsFolder + day.name + "/" + day.stills[i];
    EXPECT_EQ(QImageReader(QString::fromStdString(file)).size(), QSize(320, 240)) << file;
    std::string trailer;
    EXPECT_TRUE(ReadSignature(file, trailer)) << file;
  }
}

}  // namespace
}  // namespace vorlane::testing
