/*
 * Checks what Settings::Save stores by saving one object and reading the profile back. The tests
 * put window state into host_, which Save copies into the settings before writing; state that the
 * host does not supply leaves the fields as they were. The last fixture is separate: it points the
 * user store at the test folder through an environment variable and looks up the default profile
 * name there.
 */
#include <gtest/gtest.h>

#include "app/settings/tests/profile_fixture.h"
#include "platform/ini/userstore.h"

namespace vorlane {
namespace {

class SettingsSaveTest : public testing::ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    settings_.CurrentProfile = "Start";
    settings_.ReadProfile();
  }
};

TEST_F(SettingsSaveTest, SaveWithANameThenWithout) {
  settings_.Save("Second");
  EXPECT_EQ(settings_.CurrentProfile, "Second");
  ASSERT_TRUE(FileExists(ProfileFile("Second")));
  settings_.OverlayText = "again";
  // Without an argument the save goes to the name the first call set. Start has only been read, so
  // it still has no file afterwards.
  settings_.Save();
  EXPECT_FALSE(FileExists(ProfileFile("Start")));
  EXPECT_EQ(Read("Second").OverlayText, "again");
}

TEST_F(SettingsSaveTest, TakesTheWindowState) {
  host_.parameters = "URL=http://192.168.1.20/img.jpg";
  host_.showStream = false;
  host_.monitor = {100.5, 201.5};  // halves to even
  host_.motion = {7000.4, 8000.6};
  host_.motionButton = false;
  host_.monitorZoom = 1;
  host_.motionZoom = 2;
  host_.centerX = 33;
  host_.centerY = 44;
  host_.playback = PlaybackWindowState{{10, 20}, 6, 9};
  host_.log = WindowPlace{30, 40};
  host_.map = WindowPlace{50, 60};
  host_.pad = WindowPlace{70, 80};
  // The restored position is multiplied by the twips factors and stored as WinMenuX and WinMenuY:
  // 5 * 12.5 and 7 * 10.5.
  host_.restored = {5, 7};
  host_.twipsX = 12.5;  // 62.5 -> 62
  host_.twipsY = 10.5;  // 73.5 -> 74
  settings_.Save();
  // Reading into a second object makes the checks see the file and not the members Save has just
  // set.
  const Settings read = Read("Start");
  EXPECT_EQ(read.DriverParameters, "URL=http://192.168.1.20/img.jpg");
  EXPECT_FALSE(read.MainShowStreams);
  EXPECT_EQ(read.WinMonitorX, 100);
  EXPECT_EQ(read.WinMonitorY, 202);
  EXPECT_EQ(read.WinMotionX, 7000);
  EXPECT_EQ(read.WinMotionY, 8001);
  EXPECT_FALSE(read.MainShowMotion);
  EXPECT_EQ(read.MainMonitorZoom, 1);
  EXPECT_EQ(read.MainMotionZoom, 2);
  EXPECT_EQ(read.MainCenterX, 33);
  EXPECT_EQ(read.MainCenterY, 44);
  EXPECT_EQ(read.PlaybackWinX, 10);
  EXPECT_EQ(read.PlaybackWinY, 20);
  EXPECT_EQ(read.PlaybackSpeed, 6);
  EXPECT_EQ(read.PlaybackRepeatLast, 9);
  EXPECT_EQ(read.WinLogX, 30);
  EXPECT_EQ(read.WinLogY, 40);
  EXPECT_EQ(read.MapX, 50);
  EXPECT_EQ(read.MapY, 60);
  EXPECT_EQ(read.PTZX, 70);
  EXPECT_EQ(read.PTZY, 80);
  EXPECT_EQ(read.WinMenuX, 62);
  EXPECT_EQ(read.WinMenuY, 74);
}

// host_ stays as the fixture made it, with no window state set here, so each value below must come
// through Save unchanged.
TEST_F(SettingsSaveTest, ClosedWindowsAndNoSourceKeepTheirValues) {
  settings_.DriverParameters = "Stream=0";
  settings_.PlaybackWinX = 11;
  settings_.PlaybackSpeed = 3;
  settings_.PlaybackRepeatLast = 8;
  settings_.WinLogY = 12;
  settings_.MapX = 13;
  settings_.PTZY = 14;
  settings_.Save();
  const Settings read = Read("Start");
  EXPECT_EQ(read.DriverParameters, "Stream=0");
  EXPECT_EQ(read.PlaybackWinX, 11);
  EXPECT_EQ(read.PlaybackSpeed, 3);
  EXPECT_EQ(read.PlaybackRepeatLast, 8);
  EXPECT_EQ(read.WinLogY, 12);
  EXPECT_EQ(read.MapX, 13);
  EXPECT_EQ(read.PTZY, 14);
}

TEST_F(SettingsSaveTest, AutomaticZoomIsNotKept) {
  struct Case {
    bool zoomMonitor, zoomMotion;
    double zoomBackTime;
    int16_t monitor, motion;
  };
  // Both zooms start at 1. While a zoom-back time is set, DetectionZoomMonitor takes one step off
  // both values and DetectionZoomMotion one more off the motion value, so the two together give 0
  // and -1. With a time of 0 nothing is taken off and both stay 1.
  for (const Case c : {Case{true, true, 36000, 0, -1}, Case{true, false, 36000, 0, 0}, Case{false, true, 36000, 1, 0},
                       Case{true, true, 0, 1, 1}}) {
    host_.monitorZoom = 1;
    host_.motionZoom = 1;
    host_.zoomBackTime = c.zoomBackTime;
    settings_.DetectionZoomMonitor = c.zoomMonitor;
    settings_.DetectionZoomMotion = c.zoomMotion;
    settings_.Save();
    EXPECT_EQ(settings_.MainMonitorZoom, c.monitor);
    EXPECT_EQ(settings_.MainMotionZoom, c.motion);
  }
}

class DefaultProfileTest : public testing::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // The value is copied before setenv runs, because the pointer from getenv may not outlive a
    // change to the environment.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
    ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so later tests would see the test folder if it
    // were not put back. An empty optional means the variable was unset, which differs from set
    // but empty.
    if (saved_) ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    ProgramFolderTest::TearDown();
  }
  std::optional<std::string> saved_;
};

TEST_F(DefaultProfileTest, DefaultNameFromTheUserStore) {
  Settings settings;
  EXPECT_EQ(settings.Default(), "Vorlane");
  RegistryCreateKey(kHKeyCurrentUser, kVorlaneKeyPath);
  RegistryWriteValue(kHKeyCurrentUser, kVorlaneKeyPath, "Profile", "007");
  // The stored name comes back as text, leading zeros included.
  EXPECT_EQ(settings.Default(), "007");
}

}  // namespace
}  // namespace vorlane
