// The console file link with the real engine and still files: a temporary folder plays the
// console, and the housekeeping timer is fired by hand.
#include <dirent.h>
#include <sys/stat.h>

#include <QImage>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/engine/console/console_file_link.h"
#include "app/engine/console/console_zoom.h"
#include "app/engine/tests/engine_fixture.h"

namespace vorlane::testing {
namespace {

using ::testing::HasSubstr;

// Runs the real link against a real folder: commands, answers and pictures are files in
// console_dir_, and each firing of sched_ is a tick on which the link looks at them. Except for
// the console, the engine keeps the services of the base fixture.
class ConsoleLinkTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    console_dir_ = folder_ + "console/";
    ASSERT_EQ(::mkdir(console_dir_.c_str(), 0750), 0);
    settings_.ConnectConsoleEnabled = true;
    settings_.ConnectConsoleAddress = console_dir_;
    settings_.ConnectCameraName = "cam1";
    settings_.ConnectRemoteAdmin = true;
    // The engine again, with the file link in place of the fake.
    EngineServices fake = parts_.Services(settings_, clock_, capture_, video_, detector_);
    // The engine takes its timers over by move, so the second engine needs a set of its own, bound
    // to the handles that the tests fire.
    Engine::Timers timers;
    timers.detect = MakeTimer(detect_, 20);
    timers.sched = MakeTimer(sched_, 5000);
    timers.reconnect = MakeTimer(reconnect_, 30000);
    timers.ptz = MakeTimer(ptzTimer_, 10000);
    timers.roaming = MakeTimer(roaming_, 10000);
    engine_ = std::make_unique<Engine>(EngineServices{.settings = fake.settings,
                                                      .clock = fake.clock,
                                                      .capture = fake.capture,
                                                      .video = fake.video,
                                                      .web = fake.web,
                                                      .ptz = fake.ptz,
                                                      .avi = fake.avi,
                                                      .detector = fake.detector,
                                                      .triggers = fake.triggers,
                                                      .recording = fake.recording,
                                                      .console = link_,
                                                      .schedule = fake.schedule,
                                                      .alerts = fake.alerts},
                                       std::move(timers));
    engine_->AttachMain(main_);
    // The two refer to each other: the engine was built with the link as its console, and the link
    // gets the engine here, before the first tick.
    link_.AttachEngine(*engine_);
    link_.AttachMain(main_);
    State().DeviceConnected = true;
    detect_->SetEnabled(true);
    sched_->SetEnabled(true);
    // A processed frame for the console's pictures.
    engine_->SetMonitoring(true);
    Tick();
    engine_->SetMonitoring(false);
    // Switching monitoring on and off leaves marker files behind. They are removed so that each
    // test starts with an empty console folder.
    for (const std::string& name : Files()) ::unlink((console_dir_ + name).c_str());
    // Starting to monitor leaves frames to skip; with 0 here, a later count comes from the test's
    // own actions.
    State().FramesToSkip = 0;
    calls_.clear();
  }

  // Many commands are signalled by the name alone, hence the empty default. A failed assertion
  // ends only this helper, not the test that called it.
  void Put(const std::string& name, const std::string& content = "") {
    ASSERT_TRUE(WriteFileBytes(console_dir_ + name, Bytes(content.begin(), content.end())));
  }
  std::string Content(const std::string& name) const {
    Bytes bytes;
    // Keeps a missing file apart from an empty one, which matters for the stopped marker, an empty
    // file.
    if (!ReadFileBytes(console_dir_ + name, bytes)) return "<missing>";
    return std::string(bytes.begin(), bytes.end());
  }
  // Returns a sorted set, so comparisons do not depend on the order of the directory. A folder
  // that cannot be opened reads as empty.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    DIR* dir = ::opendir(console_dir_.c_str());
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    if (dir) ::closedir(dir);
    return names;
  }
  void HousekeepingTicks(int count) {
    // Fires the timer without moving the clock, so the ticks of one call all happen at the same
    // time.
    for (int i = 0; i < count; ++i) sched_->Fire();
  }
  size_t LogLines(const std::string& part) const {
    const std::string log = TodaysLog();
    size_t count = 0;
    // Counts occurrences of the text, not lines; the searched phrases are long enough to stand for
    // one message each.
    for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++count;
    return count;
  }
  // Links the camera: ".all" and one housekeeping tick.
  void Link() {
    Put("cam1.all");
    HousekeepingTicks(1);
    ASSERT_TRUE(link_.ConsoleLinked());
  }

  std::string console_dir_;
  ConsoleFileLink link_{settings_, parts_.triggers, video_, "1.0.0"};
};

// The first part of a row sets the scene: the monitoring state, the files put down by the console
// and the number of ticks. Everything from present onwards is expected afterwards.
struct CommandCase {
  std::string name;
  bool monitoring;
  std::map<std::string, std::string> written;  // by the console before the ticks
  int ticks;
  // The complete listing of the folder, so a command left behind fails a row as much as a missing
  // answer.
  std::set<std::string> present;
  bool monitoringAfter;
  int32_t zoom;
  TwipsPoint centre;
  int16_t framesToSkip;
  bool linked;
  bool onlyMotion;
  bool closed;
};

class ConsoleCommandTest : public ConsoleLinkTest, public ::testing::WithParamInterface<CommandCase> {};

// Each row starts at zoom 1 and centre (5, 5). In a zoom command a leading 0 makes the second
// number the new level and a leading 1 adds it: "0, 2, -1, -1" gives 2 and keeps the centre, as -1
// means unchanged, while "1, -1, 100, 80" gives 1 - 1 = 0 at (100, 80). Stop is handled before
// start when both wait on the same tick, so that row ends up monitoring.
TEST_P(ConsoleCommandTest, FilesOfTheConsoleDriveTheCamera) {
  const CommandCase& c = GetParam();
  video_.SetMotionZoomLevel(1);
  video_.CenterOn(5, 5);
  if (c.monitoring) engine_->SetMonitoring(true);
  // Cleared after the optional start above, so the 1 in the start and import rows is the work of
  // the command.
  State().FramesToSkip = 0;
  for (const auto& [name, content] : c.written) Put(name, content);
  HousekeepingTicks(c.ticks);
  EXPECT_EQ(Files(), c.present);
  EXPECT_EQ(State().Monitoring, c.monitoringAfter);
  EXPECT_EQ(video_.MotionZoomLevel(), c.zoom);
  EXPECT_EQ(video_.MotionCentre().x, c.centre.x);
  EXPECT_EQ(video_.MotionCentre().y, c.centre.y);
  EXPECT_EQ(State().FramesToSkip, c.framesToSkip);
  EXPECT_EQ(link_.ConsoleLinked(), c.linked);
  EXPECT_EQ(link_.ConsoleOnlyMotion(), c.onlyMotion);
  EXPECT_EQ(CountOf("CloseWindow"), c.closed ? 1 : 0);
  // Remote commands must never open a message box, since nobody may be sitting at the camera to
  // answer it.
  EXPECT_TRUE(boxes_.Requests().empty());
}

// Commands are obeyed from the tick after the one that linked the camera.
INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleCommandTest,
    ::testing::Values(
        CommandCase{"NoAnswerAnnounces", false, {}, 1, {"cam1.cli"}, false, 1, {5, 5}, 0, false, false, false},
        CommandCase{"AnswerWhileStopped", false, {{"cam1.all", ""}}, 1, {"cam1.all", "cam1.stopped"}, false, 1,
                    {5, 5}, 0, true, false, false},
        CommandCase{"AnswerWhileMonitoring", true, {{"cam1.all", ""}}, 1, {"cam1.all"}, true, 1, {5, 5}, 0, true,
                    false, false},
        CommandCase{"AnswerInAnotherCase", false, {{"CAM1.ALL", ""}}, 1, {"CAM1.ALL", "cam1.stopped"}, false, 1,
                    {5, 5}, 0, true, false, false},
        CommandCase{"StopThenStart", false, {{"cam1.all", ""}, {"cam1.start", ""}, {"cam1.stop", ""}}, 2,
                    {"cam1.all"}, true, 1, {5, 5}, 1, true, false, false},
        CommandCase{"Stop", true, {{"cam1.all", ""}, {"CAM1.STOP", ""}}, 2, {"cam1.all", "cam1.stopped"}, false, 1,
                    {5, 5}, 0, true, false, false},
        CommandCase{"ZoomAbsolute", false, {{"cam1.all", ""}, {"cam1.zoom", "0, 2, -1, -1"}}, 2,
                    {"cam1.all", "cam1.stopped"}, false, 2, {5, 5}, 0, true, false, false},
        CommandCase{"ZoomRelative", false, {{"cam1.all", ""}, {"cam1.zoom", "1\r\n-1\r\n100\r\n80\r\n"}}, 2,
                    {"cam1.all", "cam1.stopped"}, false, 0, {100, 80}, 0, true, false, false},
        CommandCase{"ImportWithoutFile", false, {{"cam1.all", ""}, {"cam1.setsettings", ""}}, 2,
                    {"cam1.all", "cam1.stopped"}, false, 1, {5, 5}, 1, true, false, false},
        CommandCase{"Export", false, {{"cam1.all", ""}, {"cam1.getsettings", ""}}, 2,
                    {"cam1.all", "cam1.stopped", "cam1.settings"}, false, 1, {5, 5}, 0, true, false, false},
        CommandCase{"OnlyMotion", false, {{"cam1.all", ""}, {"cam1.onlymotion", ""}}, 2,
                    {"cam1.all", "cam1.stopped", "cam1.onlymotion", "cam1.feed"}, false, 1, {5, 5}, 0, true, true,
                    false},
        CommandCase{"Shutdown", true, {{"cam1.all", ""}, {"cam1.shutdown", ""}}, 2, {"cam1.all"}, true, 1, {5, 5},
                    0, true, false, true}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// Walks the link through a full cycle: announced, answered, answer withdrawn, announced again.
TEST_F(ConsoleLinkTest, AnnouncementHoldsOneLineAndComesBackWhenTheAnswerGoes) {
  settings_.ConnectConsoleAddress = folder_ + "console";  // no closing separator: files still land inside
  HousekeepingTicks(1);
  EXPECT_EQ(Content("cam1.cli"), "Vorlane\t1.0.0\tcam1\r\n");
  Link();
  // The announcement goes away with the tick that finds the answer.
  EXPECT_FALSE(Files().contains("cam1.cli"));
  ::unlink((console_dir_ + "cam1.all").c_str());
  // A single tick notices the missing answer, drops the link and writes the announcement anew.
  HousekeepingTicks(1);
  EXPECT_FALSE(link_.ConsoleLinked());
  EXPECT_TRUE(Files().contains("cam1.cli"));
  link_.SaveConsoleJpg(false);
  EXPECT_FALSE(Files().contains("cam1.feed"));  // frames stop with the link
}

// The flag picks the file: false writes the feed and true the motion picture.
TEST_F(ConsoleLinkTest, FramesWaitForTheConsoleAndAreStillFiles) {
  Link();
  link_.SaveConsoleJpg(false);
  link_.SaveConsoleJpg(true);
  QImage feed;
  // The format is named because the extension says nothing about it. Loading also proves that the
  // metadata and the trailer leave the picture readable.
  ASSERT_TRUE(feed.load(QString::fromStdString(console_dir_ + "cam1.feed"), "JPEG"));
  EXPECT_EQ(feed.width(), 64);
  // The name of the property stands as plain text in the metadata block, so a search of the raw
  // bytes finds it.
  EXPECT_THAT(Content("cam1.motion"), HasSubstr("Motion"));

  // The console takes a picture by removing the file. One that is still there has not been
  // fetched, and the next frame is dropped instead of replacing it.
  Put("cam1.feed", "not taken yet");
  link_.SaveConsoleJpg(false);
  EXPECT_EQ(Content("cam1.feed"), "not taken yet");
}

TEST_F(ConsoleLinkTest, TriggersAreSignalledOnlyWhileLinked) {
  parts_.triggers.ConsoleTrigger = MakeTrigger(1, 10, 0, clock_);
  link_.SignalConsoleTrigger();
  EXPECT_FALSE(Files().contains("cam1.trigger"));
  // A signal without a link is not recorded as given either, so it leaves the trigger as it was.
  EXPECT_FALSE(parts_.triggers.ConsoleTrigger.LastTrigger());
  Link();
  link_.SignalConsoleTrigger();
  EXPECT_TRUE(Files().contains("cam1.trigger"));
}

// No answer file is put down here: the marker is kept up to date even before the console has
// linked.
TEST_F(ConsoleLinkTest, StoppedMarkerFollowsMonitoring) {
  engine_->SetMonitoring(true);
  engine_->SetMonitoring(false);
  // An empty text means that the file exists, as a missing one would read "<missing>".
  EXPECT_EQ(Content("cam1.stopped"), "");
  engine_->SetMonitoring(true);
  EXPECT_FALSE(Files().contains("cam1.stopped"));
}

// Covers folders that are not absolute, a folder open to all users and a camera name that would
// lead out of the folder.
TEST_F(ConsoleLinkTest, RefusedFoldersKeepTheLinkDownWithOneLogLine) {
  const std::string open = folder_ + "open/";
  ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
  // Set again because mkdir reduces its mode by the process mask: with a mask of 022, the 0777
  // above would become 0755.
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  struct Case {
    std::string folder, camera, logged;
  } cases[] = {
      {"console/", "cam1", "no absolute path"},
      {"\\\\server\\share\\", "cam1", "no absolute path"},
      {open, "cam1", "any user may write"},
      {console_dir_, "../cam1", "no bare file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " " + c.camera);
    settings_.ConnectConsoleAddress = c.folder;
    settings_.ConnectCameraName = c.camera;
    // Taken anew for each case, as the log keeps growing. The first two give the same reason and
    // must still add a line each.
    const size_t before = LogLines("Console link down: ");
    // Two ticks and two monitoring changes all run into the refusal, yet together they may log
    // just one line.
    HousekeepingTicks(2);
    engine_->SetMonitoring(true);
    engine_->SetMonitoring(false);
    EXPECT_EQ(LogLines("Console link down: "), before + 1);
    EXPECT_THAT(TodaysLog(), HasSubstr(c.logged));
    EXPECT_FALSE(link_.ConsoleLinked());
  }
  // Relative folders would have named files in the current folder.
  struct stat status {};
  EXPECT_NE(::lstat("console/cam1.cli", &status), 0);
  EXPECT_NE(::lstat("\\\\server\\share\\/cam1.cli", &status), 0);
  // The last case uses this valid folder, so its refusal must come from the camera name alone.
  EXPECT_TRUE(Files().empty());
  DIR* dir = ::opendir(open.c_str());
  int entries = 0;
  while (dir && ::readdir(dir)) ++entries;
  if (dir) ::closedir(dir);
  EXPECT_EQ(entries, 2);  // "." and ".."
  EXPECT_TRUE(boxes_.Requests().empty());
}

// The zoom file is the command itself, while settings need a second file to set them off, which is
// why only the last row fills in command.
TEST_F(ConsoleLinkTest, MalformedCommandFilesAreLoggedRemovedAndChangeNothing) {
  struct Case {
    std::string name, content, command, logged;
  } cases[] = {
      {"cam1.zoom", "a,b", "", "Console zoom command ignored"},
      {"cam1.zoom", "", "", "Console zoom command ignored"},
      {"cam1.zoom", "1,2,3", "", "Console zoom command ignored"},
      {"cam1.settings", std::string("\x01\xff[]\r\nMainSaveQuality=\x80\x02", 21), "cam1.setsettings",
       "Remote settings refused"},
  };
  Link();
  video_.SetMotionZoomLevel(1);
  video_.CenterOn(5, 5);
  // A copy from before the first case, so a change made by any row still shows in the rows after
  // it.
  const Settings before = settings_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    // Counted relative to the start of the row, since three rows log the same message.
    const size_t logged = LogLines(c.logged);
    Put(c.name, c.content);
    if (!c.command.empty()) Put(c.command);
    // The second tick would log the message again if the first had left the file in place.
    HousekeepingTicks(2);
    EXPECT_EQ(LogLines(c.logged), logged + 1);
    EXPECT_EQ(Files(), (std::set<std::string>{"cam1.all", "cam1.stopped"}));
    EXPECT_EQ(video_.MotionZoomLevel(), 1);
    EXPECT_EQ(video_.MotionCentre().x, 5);
    EXPECT_TRUE(static_cast<const SettingsFields&>(settings_) == before);
    // A refused settings file leaves nothing to skip, unlike the import without a file in the
    // command table, which leaves 1.
    EXPECT_EQ(State().FramesToSkip, 0);
  }
  EXPECT_TRUE(boxes_.Requests().empty());
}

// Commas and line breaks both separate, and blanks around a number are ignored. Exactly four
// numbers are needed: a closing line break adds no fifth, and an empty place as in "1,,3,4" is
// refused, not read as 0. The row with 40000 shows that a whole number can also be too large.
TEST(ConsoleZoom, ParsesFourWholeNumbers) {
  struct Case {
    std::string text;
    std::optional<ConsoleZoom> zoom;
  } cases[] = {
      {"0,2,-1,-1", ConsoleZoom{0, 2, -1, -1}},
      {"1\r\n-1\r\n100\r\n80\r\n", ConsoleZoom{1, -1, 100, 80}},
      {" 1 , 2 ,3,4\n", ConsoleZoom{1, 2, 3, 4}},
      {"1,2,3", std::nullopt},
      {"1,2,3,4,5", std::nullopt},
      {"1,,3,4", std::nullopt},
      {"a,b", std::nullopt},
      {"", std::nullopt},
      {"40000,1,2,3", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseConsoleZoom(c.text), c.zoom) << c.text;
}

}  // namespace
}  // namespace vorlane::testing
