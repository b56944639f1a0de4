/*
 * Loads stored profiles through ApplyProfile and checks what reaches the capture source, engine,
 * windows, tools and web fakes. Tests usually write a profile to disk with StoreProfile, set start
 * options or queue box answers, and then call Load. The fakes record their calls and the message
 * boxes keep their requests, and both lists grow over repeated loads within one test. Answers and
 * connect results must therefore be queued before the Load that uses them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/resources/builtin_pictures.h"
#include "app/resources/picture_address.h"
#include "app/settings/command_line.h"
#include "app/ui/main/profile_load.h"
#include "app/ui/main/tests/main_window_fixture.h"

namespace vorlane::testing {
namespace {

// Adds real profile folders and start options to the main window fixture. The options live as long
// as the test, so a second Load sees whatever the first one left in them.
class ProfileLoadTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // The settings get the address of folders_ before it is filled. The assignment below fills
    // that same object in place, so the pointer stays right.
    settings_.SetServices({.folders = &folders_});
    folders_ = Folders::Of(folder_);
    ASSERT_TRUE(MakePath(folders_.ProfilesFolder));
    capture_.driverCount = 2;  // a local device: no question unless a test asks for one
  }

  // Stores a profile "Home" with the changes made by edit.
  void StoreProfile(const std::function<void(Settings&)>& edit) {
    // A separate Settings object writes the file, so settings_ can learn of the changes only by
    // loading the profile. The edit starts from what is already stored, so a later call in the
    // same test must reset fields that an earlier one set.
    Settings stored({.folders = &folders_});
    stored.CurrentProfile = "Home";
    stored.ReadProfile();
    edit(stored);
    stored.Save("Home");
  }

  bool Load(const std::string& name = "Home") {
    // The bundle is rebuilt for each call but refers to the fixture's own objects, which is how a
    // load can clear an option for the next one.
    ProfileLoadTargets targets{*main_, video_, capture_, *engine_, tools_, web_, ptz_, options_};
    return ApplyProfile(settings_, name, targets);
  }

  Folders folders_;
  StartupOptions options_;
};

TEST_F(ProfileLoadTest, NoDeviceOptionConnectsNothing) {
  options_.OptionNoDevice = true;
  options_.OptionDriverSet = true;  // "/n" wins over "/e"
  options_.OptionDriverID = "Network device";
  ASSERT_TRUE(Load());
  // The size check is fatal because the lines below index into the list. One call is expected even
  // without a device: the "Error" driver is connected to show a built-in picture.
  ASSERT_EQ(capture_.calls.size(), 1u);
  EXPECT_EQ(capture_.calls[0].driver, "Error");
  EXPECT_EQ(capture_.calls[0].parameters, BuiltInPictureParameters(kPictureNoSource));
  EXPECT_EQ(settings_.Driver, "");
  EXPECT_FALSE(engine_->State().DeviceConnected);
  EXPECT_EQ(settings_.CurrentProfile, "Home");
  EXPECT_NE(TodaysLog().find("Loading Home"), std::string::npos);
}

TEST_F(ProfileLoadTest, DriverOptionServesTheFirstLoadOnly) {
  StoreProfile([](Settings& s) { s.Driver = "Camera 1"; });
  options_.OptionDriverSet = true;
  options_.OptionDriverID = "Network device";
  options_.OptionDriverParameters = "URL=http://192.168.1.20/image.jpg";
  ASSERT_TRUE(Load());
  // The first load uses up the driver option and clears its flag, so this one falls back to the
  // stored "Camera 1".
  ASSERT_TRUE(Load());
  ASSERT_EQ(capture_.calls.size(), 2u);
  EXPECT_EQ(capture_.calls[0].driver, "Network device");
  EXPECT_EQ(capture_.calls[0].parameters, "URL=http://192.168.1.20/image.jpg");
  EXPECT_EQ(capture_.calls[1].driver, "Camera 1");
  EXPECT_FALSE(options_.OptionDriverSet);
}

TEST_F(ProfileLoadTest, NoDeviceAnsweredNoGivesPicture300AndAsksAgainNextTime) {
  // With a count of 1 there is no local device and the question appears; the fixture's default of
  // 2 avoids it.
  capture_.driverCount = 1;
  boxes_.QueueAnswer(msgbox::kNo);
  ASSERT_TRUE(Load());
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_EQ(boxes_.Requests()[0].prompt, kNoLocalDevicesQuestion);
  EXPECT_EQ(boxes_.Requests()[0].style, msgbox::kYesNo | msgbox::kCritical);
  EXPECT_EQ(settings_.Driver, "Error");
  EXPECT_EQ(capture_.calls.back().parameters, BuiltInPictureParameters(kPictureNoSource));
  EXPECT_EQ(settings_.DriverParameters, BuiltInPictureParameters(kPictureNoSource));

  // A stored "Error" driver doesn't count as a chosen source. The next load therefore asks again,
  // which brings the running total of requests to 2, and Yes leads to the device wizard.
  settings_.Save();  // stores Driver "Error"
  boxes_.QueueAnswer(msgbox::kYes);
  ASSERT_TRUE(Load());
  EXPECT_EQ(boxes_.Requests().size(), 2u);
  EXPECT_EQ(tools_.calls, std::vector<std::string>{"DeviceWizard"});
}

TEST_F(ProfileLoadTest, AnAddressTypedAtTheFirstStartIsSavedWithItsDriver) {
  capture_.driverCount = 1;
  capture_.typedAddress = "mjpg://127.0.0.1:8090/cam";
  boxes_.QueueAnswer(msgbox::kYes);  // the wizard is closed without a source
  ASSERT_TRUE(Load());
  EXPECT_EQ(settings_.Driver, "Network device");
  EXPECT_EQ(settings_.DriverParameters, "URL=mjpg://127.0.0.1:8090/cam");
  settings_.Save();
  // This answer is there only in case the question comes up again. The total staying at 1 shows
  // that the saved address was enough.
  boxes_.QueueAnswer(msgbox::kNo);
  ASSERT_TRUE(Load());
  EXPECT_EQ(boxes_.Requests().size(), 1u);  // not asked again
  EXPECT_EQ(capture_.calls.back().driver, "Network device");
}

TEST_F(ProfileLoadTest, UnansweredConnectFailureRetriesWithPicture301) {
  StoreProfile([](Settings& s) {
    s.Driver = "Network device";
    s.DriverParameters = "URL=http://192.168.1.20/image.jpg";
  });
  // The first connect fails and the second, made for the substitute picture, succeeds.
  capture_.results = {false, true};
  ASSERT_TRUE(Load());
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_EQ(boxes_.Requests()[0].prompt, ConnectFailedQuestion("Connection refused"));
  EXPECT_EQ(boxes_.Requests()[0].timeOutSeconds, kConnectQuestionTimeOut);
  // No answer is queued, so the time-out answer applies: the load goes on with a picture instead
  // of waiting for a user.
  EXPECT_EQ(boxes_.Requests()[0].answerOnTimeOut, msgbox::kNo);
  ASSERT_EQ(capture_.calls.size(), 2u);
  EXPECT_EQ(capture_.calls[1].driver, "Error");
  EXPECT_EQ(capture_.calls[1].parameters, BuiltInPictureParameters(kPictureSourceLost));
  // The picture replaces the source only on screen. The settings keep the real driver and address,
  // the device counts as not connected even though the second call succeeded, and the reconnect
  // timer runs.
  EXPECT_EQ(settings_.Driver, "Network device");
  EXPECT_EQ(settings_.DriverParameters, "URL=http://192.168.1.20/image.jpg");
  EXPECT_FALSE(engine_->State().DeviceConnected);
  EXPECT_TRUE(reconnect_->Enabled());
  EXPECT_NE(TodaysLog().find(kConnectFailedLog), std::string::npos);
  EXPECT_NE(TodaysLog().find("Error loading the capture source: Connection refused"), std::string::npos);
}

TEST_F(ProfileLoadTest, CancelAtTheConnectQuestionEndsTheProgram) {
  StoreProfile([](Settings& s) { s.Driver = "Network device"; });
  capture_.results = {false};
  boxes_.QueueAnswer(msgbox::kCancel);
  EXPECT_FALSE(Load());
  EXPECT_EQ(endedStatus_, 1);
  // Cancel stops the load at once: no second connect for a picture, and the web server is never
  // reached.
  EXPECT_EQ(capture_.calls.size(), 1u);
  EXPECT_TRUE(web_.calls.empty());
}

TEST_F(ProfileLoadTest, UnusableWorkingPathFallsBackToTheProgramFolder) {
  ASSERT_TRUE(WriteFileBytes(folder_ + "plain", Bytes{'x'}));
  // The first path lies below a plain file, so its folder can't be created. The second is a
  // Windows path, which on this platform would be a legal relative name; the check after the loop
  // makes sure no such folder was made.
  for (std::string path : {folder_ + "plain/under", std::string("C:\\Vorlane\\")}) {
    StoreProfile([&path](Settings& s) { s.MainWorkingPath = path; });
    boxes_.QueueAnswer(msgbox::kOK);
    ASSERT_TRUE(Load()) << path;
    ASSERT_FALSE(boxes_.Requests().empty());
    // Requests pile up over both rounds, so the last one belongs to the current path.
    EXPECT_EQ(boxes_.Requests().back().prompt, std::string(kWorkingPathMessage) + "\"" + folder_ + "\"");
    EXPECT_EQ(boxes_.Requests().back().style, msgbox::kOKOnly | msgbox::kCritical);
    EXPECT_EQ(settings_.MainWorkingPath, folder_);
    EXPECT_EQ(folders_.StillsFolder, folder_ + "Stills/");
  }
  EXPECT_FALSE(FolderExists("C:\\Vorlane\\"));
}

TEST_F(ProfileLoadTest, WindowOptionsApplyOnEveryLoad) {
  StoreProfile([](Settings& s) { s.MainAutoHide = true; });
  options_.OptionWindowSet = true;
  options_.OptionMinimised = false;  // "/v" beats MainAutoHide
  // Minimised beforehand, so the load has to restore the window actively. Unlike the driver
  // option, the window option isn't used up, and the second load of each pair checks that.
  main_->Minimise();
  ASSERT_TRUE(Load());
  EXPECT_FALSE(main_->IsMinimised());
  ASSERT_TRUE(Load());
  EXPECT_FALSE(main_->IsMinimised());

  options_.OptionMinimised = true;  // "/h"
  ASSERT_TRUE(Load());
  EXPECT_TRUE(main_->IsMinimised());
  main_->BringToFront();
  ASSERT_TRUE(Load());
  EXPECT_TRUE(main_->IsMinimised());
}

TEST_F(ProfileLoadTest, ScheduleDecidesOverStartOptionAndAutoStart) {
  StoreProfile([](Settings& s) {
    s.ScheduleEnabled = true;
    s.MainAutoStart = true;
  });
  options_.OptionMonitoringSet = true;
  options_.OptionMonitoringOn = true;
  ASSERT_TRUE(Load());
  // With the schedule on, the decision is left to CheckSchedule, and neither the start option nor
  // auto-start may switch monitoring on.
  EXPECT_EQ(tools_.calls, std::vector<std::string>{"CheckSchedule"});
  EXPECT_FALSE(engine_->State().Monitoring);

  StoreProfile([](Settings& s) {
    s.ScheduleEnabled = false;
    s.MainAutoStart = false;
  });
  // Both stored flags are now off, so only the start option, still set after the first load, can
  // start monitoring.
  ASSERT_TRUE(Load());
  EXPECT_TRUE(engine_->State().Monitoring);
}

TEST_F(ProfileLoadTest, ConsoleFilesAreDeletedOnlyForAPlainCameraName) {
  std::string share = folder_ + "share/";
  ASSERT_TRUE(MakePath(share));
  // The two x files lie one level above the share. Appending "../x" and ".feed" to the share path
  // would reach x.feed there, so they show whether a camera name can lead out of the share.
  for (const char* name : {"share/cam.feed", "share/cam.settings", "x.feed", "x.motion"}) {
    CreateEmptyFile(folder_ + name);
  }
  for (const char* camera : {"../x", "cam"}) {
    StoreProfile([&](Settings& s) {
      s.ConnectConsoleEnabled = true;
      s.ConnectConsoleAddress = share;
      s.ConnectCameraName = camera;
    });
    ASSERT_TRUE(Load()) << camera;
  }
  EXPECT_TRUE(FileExists(folder_ + "x.feed"));
  EXPECT_TRUE(FileExists(folder_ + "x.motion"));
  EXPECT_FALSE(FileExists(share + "cam.feed"));
  EXPECT_FALSE(FileExists(share + "cam.settings"));
  // The link check runs for both names; only the deletion depends on the name.
  EXPECT_EQ(tools_.calls, (std::vector<std::string>{"CheckConsoleLink", "CheckConsoleLink"}));
}

TEST_F(ProfileLoadTest, AppliesTheProfileInOrder) {
  StoreProfile([](Settings& s) {
    s.WinMonitorX = 150;
    s.WinMonitorY = 300;
    s.MainShowMotion = false;
    s.PTZVisible = true;
    s.MainMonitorZoom = 5;
    s.MainMotionZoom = 1;
    s.MainCenterX = 40;
    s.MainCenterY = 30;
    s.DetectionAudioAlarm = true;
    s.MainShowStreams = true;
    s.DeviceFlip = 3;
  });
  ASSERT_TRUE(Load());
  EXPECT_EQ(video_.MonitorWindowPosition().x, 150);
  EXPECT_EQ(video_.MonitorWindowPosition().y, 300);
  EXPECT_FALSE(video_.Button("motion").pressed);
  EXPECT_TRUE(video_.Button("pantilt").pressed);
  EXPECT_TRUE(video_.Button("audio").pressed);
  // The stored zoom of 5 is above the upper limit and becomes 2, while the motion zoom of 1 is in
  // range and stays.
  EXPECT_EQ(video_.MonitorZoom(), 2);  // clamped
  EXPECT_EQ(settings_.MainMonitorZoom, 2);  // the caller's field receives the clamped level
  EXPECT_EQ(video_.MotionZoomLevel(), 1);
  EXPECT_EQ(video_.MotionCentre().x, 40);
  EXPECT_EQ(capture_.Flip(), 3);
  EXPECT_TRUE(main_->ShowStreamChecked());
  EXPECT_EQ(main_->windowTitle(), "Vorlane - Profile: Home - Stopped");
  EXPECT_EQ(tools_.calls, std::vector<std::string>{"PTZWindow"});
  EXPECT_EQ(web_.calls, std::vector<std::string>{"check"});
  EXPECT_TRUE(FolderExists(folder_));
}

TEST_F(ProfileLoadTest, RefusesAProfileNameThatIsNoFileName) {
  EXPECT_FALSE(Load("../x"));
  // The name is refused before the "Loading" entry is written and before any source is connected.
  EXPECT_EQ(TodaysLog().find("Loading"), std::string::npos);
  EXPECT_NE(TodaysLog().find("\"../x\" not loaded"), std::string::npos);
  EXPECT_TRUE(capture_.calls.empty());
}

}  // namespace
}  // namespace vorlane::testing
