// OK: the order of the checks, what is written, the start-up entry and the viewer page.
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "app/ui/globalset/tests/global_set_fixture.h"
#include "app/ui/globalset/webcam_viewer_page.h"
#include "app/ui/kit/keyboard_hook.h"
#include "app/ui/pages/security_pages.h"
#include "app/ui/pages/settings_form.h"
#include "app/ui/pages/tests/scripted_modal_runner.h"
#include "app/ui/pages/tests/page_round_trip.h"

namespace vorlane::testing {
namespace {

// Follows OK from the controls to what it leaves behind: the settings, the profile on disk, the
// live triggers, the start-up entry, the viewer page and the calls to the main window. OK first
// runs its checks in a fixed order; a fault shows one prompt, moves to the control in question
// where there is one, and keeps the window open with nothing passed on. Tests mostly set controls,
// queue the answers to expected questions, call OKClicked and then read the results. The key state
// and the page host factory are process-wide, so the tests that replace them put the previous ones
// back.
class HeldKeys final : public KeyState {
 public:
  bool ctrl = false;
  // Only key 17 can read as held, and only while ctrl is set; any other key reads as up.
  bool IsDown(int32_t key) const override { return key == 17 && ctrl; }
};

// A file that cannot be opened reads as an empty string, the same as an empty file, so callers
// that care check for existence too.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so the file is replaced, flushed and closed by the end of the
// statement and can be read or re-dated on the next line.
void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Every tab's fields, the security and web server tabs included, come back through OK.
TEST_F(GlobalSetTest, OKSavesEveryFieldTheTabsLoaded) {
  // The template list selects a stored name only if such a file exists, so without this file the
  // template name could not come back.
  WriteAll(folders_.TemplatesFolder + "capture.htm", "x");
  // Outside webcam mode OK checks the working path, so the folder must exist for the new value to
  // pass.
  MakePath(root_ + "stills-here/");
  settings_.ConnectConsoleEnabled = false;
  // A ticked guard without a password would stop OK, and the values below tick one.
  settings_.SecurityPassword = "guard-pass";
  ExpectEveryFieldComesBack(settings_,
                            {{"MainWorkingPath", root_ + "stills-here/"},
                             {"MainMonitorEnabled", true},
                             {"MainMonitorPath", std::string("Front door feed")},
                             {"MainSaveQuality", int64_t{85}},
                             {"MainAutoStart", false},
                             {"DetectionSaveZoomed", true},
                             {"MainAutoHide", false},
                             {"MainSystemTray", true},
                             {"DetectionDelayedStart", false},
                             {"DetectionDelayedDelay", int64_t{15}},
                             {"MainShowStatus", true},
                             {"MainDetectDelay", int64_t{250}},
                             {"DetectionMode", int64_t{2}, true},
                             {"DetectionLogicTrigger", int64_t{120}},
                             {"DetectionCloudFilterLevel", 0.25},
                             {"DetectionZoomMonitor", false},
                             {"DetectionZoomMotion", true},
                             {"MainAutoPopup", false},
                             {"DetectionTrackCrossHairs", true},
                             {"DetectionZoomOutDelay", int64_t{4000}},
                             {"WebcamCaptureFile", root_ + "webcam/cam.jpg"},
                             {"WebcamUseTemplate", true},
                             {"WebcamTemplateName", std::string("capture.htm")},
                             {"WebcamTemplateFilename", std::string("index.html")},
                             {"DetectionTimelapseInterval", int64_t{5400}},
                             {"TimespanEnabled", false},
                             {"TimespanPeriod", int64_t{45}},
                             {"TimespanTriggerEvents", int64_t{6}},
                             {"TimespanTriggerDelay", int64_t{11}},
                             {"TimespanSaveAs", int64_t{1}, true},
                             {"PreRecordEnabled", true},
                             {"PreRecordPeriod", int64_t{8}},
                             {"ArchiveAge", int64_t{30}},
                             {"ArchiveHow", int64_t{0}, true},
                             {"ArchiveTo", root_ + "archive/"},
                             {"ArchiveDiskMonitor", false},
                             {"ArchiveDiskSpace", 275.0},
                             {"ArchiveEnabled", true},
                             {"ArchiveWhen", int64_t{2}, true},
                             {"ArchiveAt", 0.75},
                             {"SecurityAskSysTrayPopup", true},
                             {"SecurityAskShutDown", false},
                             {"ServerHTTPEnabled", true},
                             {"ServerHTTPAddress", std::string("192.168.1.20")},
                             {"ServerHTTPPort", int64_t{8082}},
                             {"ServerHTTPViewAuthEnabled", false},
                             {"ServerHTTPViewAuthUsername", std::string("viewer")},
                             {"ServerHTTPViewAuthPassword", std::string("view-pass")}},
                            [&](const std::function<void()>& changeBehindThePage) {
                              // The window loads its controls before the callback runs, so what is
                              // in the settings after OK must have come from the controls.
                              auto w = Open();
                              changeBehindThePage();
                              w->OKClicked();
                              // An empty list shows that no check stopped OK and that no question
                              // went unanswered.
                              EXPECT_EQ(Prompts(), std::vector<std::string>{});
                            });
}

TEST_F(GlobalSetTest, ChecksStopAtTheFirstFault) {
  struct Row {
    const char* name;
    std::function<void(GlobalSet&)> set;
    std::vector<int32_t> answers;
    std::vector<std::string> prompts;
    int tab;  // -1: unchanged
    const char* focus;
  };
  const Row rows[] = {
      {"webcam with an empty capture path, whatever else is wrong",
       [](GlobalSet& w) {
         // Several faults are set at once: an empty capture path, an empty monitor feed and a
         // relative working path. Only the capture path is reported, which fixes its place at the
         // front.
         Option(w, "Detection0")->click();
         Box(w, "CapturePath")->clear();
         Tick(w, "EnableMonitor")->setChecked(true);
         Box(w, "MonitorPath")->clear();
         Box(w, "WorkingPathBox")->setText("relative");
       },
       {},
       {"You need to specify a valid path for the webcam capture."},
       1,
       "CapturePath"},
      {"a time that does not read",
       [](GlobalSet& w) {
         // 25:99 is no time of day. This fault leaves the current tab as it is, and the row does
         // not check the focus.
         Tick(w, "EnableArchive")->setChecked(true);
         Option(w, "When2")->click();
         Box(w, "WhenTime")->setText("25:99");
       },
       {},
       {"You need specify a time to archive at."},
       -1,
       nullptr},
      {"a relative working path", [](GlobalSet& w) { Box(w, "WorkingPathBox")->setText("work"); }, {},
       {"The working path you have specified is invalid. Please confirm it exists, and try again."}, 0,
       "WorkingPathBox"},
      {"an empty monitor feed",
       [](GlobalSet& w) {
         Tick(w, "EnableMonitor")->setChecked(true);
         Box(w, "MonitorPath")->clear();
       },
       {}, {"You need to enter a monitor feed."}, 0, "MonitorPath"},
      {"a missing move-archive path, answered No",
       [](GlobalSet& w) {
         Option(w, "How1")->click();
         // The path is absolute but does not exist, so OK asks instead of refusing. The lambda
         // captures nothing and gets the temporary root from a property set on the window.
         Box(w, "HowLocation")->setText(QString::fromStdString(w.property("root").toString().toStdString() + "a/b"));
       },
       {msgbox::kNo}, {"The archive path does not exist, do you want to create it?"}, 3, "HowLocation"},
      {"a security guard without a password",
       [](GlobalSet& w) {
         // The server is ticked as well, yet the only prompt is the one for the missing password.
         Tick(w, "AskShutdown")->click();
         Tick(w, "EnableServer")->setChecked(true);
       },
       {}, {"You need to enter a password"}, 4, "ChangePassButton"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto w = Open();
    w->setProperty("root", QString::fromStdString(root_));
    row.set(*w);
    // The message log runs on through all rows, so the earlier prompts are counted here and cut
    // off before the comparison.
    const size_t before = messages_.Requests().size();
    for (int32_t answer : row.answers) messages_.QueueAnswer(answer);
    const int tabBefore = w->Tabs()->currentIndex();
    w->OKClicked();
    EXPECT_TRUE(w->isVisible());
    std::vector<std::string> prompts = Prompts();
    prompts.erase(prompts.begin(), prompts.begin() + static_cast<long>(before));
    EXPECT_EQ(prompts, row.prompts);
    EXPECT_EQ(w->Tabs()->currentIndex(), row.tab == -1 ? tabBefore : row.tab);
    if (row.focus != nullptr) {
      // This is the focus kept inside the window, which Qt remembers even when the window is not
      // the active one.
      ASSERT_NE(w->focusWidget(), nullptr);
      EXPECT_EQ(w->focusWidget()->objectName(), row.focus);
    }
    // The counter is never reset between rows, so zero means that no row so far got as far as the
    // main window.
    EXPECT_EQ(main_.buttonUpdates, 0);
  }
}

// In webcam mode the working path is neither checked nor completed: it is stored without the
// closing slash that the other modes add.
TEST_F(GlobalSetTest, WebcamModeKeepsTheWorkingPathAsTyped) {
  settings_.DetectionMode = 0;
  MakePath(root_ + "cam");
  settings_.WebcamCaptureFile = root_ + "cam/snap.jpg";
  // Without a template no viewer page is due, so OK can finish without that step.
  settings_.WebcamUseTemplate = false;
  auto w = Open();
  Box(*w, "WorkingPathBox")->setText("not/a/folder");
  w->OKClicked();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(settings_.MainWorkingPath, "not/a/folder");
  EXPECT_EQ(settings_.DetectionMode, 0);
}

TEST_F(GlobalSetTest, EditedWorkingPathNoticeOnLeaving) {
  auto w = Open();
  // Qt delivers focus changes only within the active window, and the notice depends on them.
  QApplication::setActiveWindow(w.get());
  auto* path = Box(*w, "WorkingPathBox");
  path->setFocus();
  QTest::keyClicks(path, "x");
  // Going from the path to its own select button does not count as leaving. The notice stays
  // pending until the focus moves on to an unrelated control.
  Get<QPushButton>(*w, "WorkingPathSelect")->setFocus();
  EXPECT_TRUE(Prompts().empty());
  Tick(*w, "EnableMonitor")->setFocus();
  EXPECT_EQ(Prompts(), std::vector<std::string>{"This change doesn't take effect until Vorlane is restarted"});
  path->setFocus();
  Tick(*w, "EnableMonitor")->setFocus();
  EXPECT_EQ(Prompts().size(), 1U);  // no further edit
}

// Several levels are missing below the root, and Yes creates them all. The stored path gets a
// closing slash that was not typed.
TEST_F(GlobalSetTest, MissingArchiveFolderIsMadeOnYes) {
  auto w = Open();
  Option(*w, "How1")->click();
  const std::string target = root_ + "archive/2024/stills";
  Box(*w, "HowLocation")->setText(QString::fromStdString(target));
  messages_.QueueAnswer(msgbox::kYes);
  w->OKClicked();
  EXPECT_TRUE(FolderExists(target));
  EXPECT_EQ(settings_.ArchiveTo, target + "/");
  EXPECT_EQ(settings_.ArchiveHow, 1);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(GlobalSetTest, UpdateRateFloorNeedsCtrl) {
  struct Row {
    int32_t stored, typed;
    bool ctrl;
    int32_t saved;
  };
  HeldKeys keys;
  KeyState* previous = InstallKeyState(&keys);
  // The floor is 30 ms. Typing 10 over a stored 200 gives 30, unless Ctrl is held, which keeps 10.
  // A stored 20 is already below the floor, so 10 is kept without Ctrl. 45 is above the floor and
  // passes unchanged.
  for (const Row& row : {Row{200, 10, false, 30}, Row{200, 10, true, 10}, Row{20, 10, false, 10}, Row{200, 45, false, 45}}) {
    SCOPED_TRACE(::testing::Message() << row.stored << " " << row.typed << " ctrl " << row.ctrl);
    settings_.MainDetectDelay = row.stored;
    keys.ctrl = row.ctrl;
    auto w = Open();
    Number(*w, "DelayBox")->SetValue(row.typed);
    const size_t before = messages_.Requests().size();
    w->OKClicked();
    EXPECT_EQ(settings_.MainDetectDelay, row.saved);
    // The box is corrected too, so it shows the value that was saved.
    EXPECT_EQ(Number(*w, "DelayBox")->Value(), row.saved);
    // Raised to the floor: said, never silent.
    const std::vector<std::string> said = Prompts();
    const std::vector<std::string> notices(said.begin() + static_cast<std::ptrdiff_t>(before), said.end());
    if (row.saved != row.typed) {
      EXPECT_EQ(notices, std::vector<std::string>{
                             "The update rate of 10 ms was raised to 30 ms. Hold Ctrl while pressing OK to keep a "
                             "faster one."});
    } else {
      EXPECT_TRUE(notices.empty());
    }
  }
  // keys is local to this test, so the previous key state must be back before it goes out of
  // scope.
  InstallKeyState(previous);
}

TEST_F(GlobalSetTest, OKWritesTheFieldsSavesOnceAndTellsTheMainWindow) {
  // The console link starts enabled and linked. Once time-lapse is chosen and OK pressed, it must
  // come out disabled.
  settings_.ConnectConsoleEnabled = true;
  settings_.ConnectConsoleAddress = root_;
  console_.linked = true;
  auto w = Open();
  Option(*w, "Detection1")->click();
  // The controls show converted units and OK converts back: 35 percent is stored as 0.35, 3
  // seconds as 3000 ms, and 5 with the second unit, minutes, as 300 seconds.
  Get<QSlider>(*w, "CloudFilterLevel")->setValue(35);
  Number(*w, "ZoomDelay")->SetValue(3);
  Number(*w, "DelayAmt")->SetValue(5);
  Get<QComboBox>(*w, "DelayInterval")->setCurrentIndex(1);
  Number(*w, "TimespanTriggerBox")->SetValue(7);
  Number(*w, "TimespanTriggerDelayBox")->SetValue(9);
  Box(*w, "WorkingPathBox")->setText(QString::fromStdString(root_ + "work"));
  // The stopped marker is the reverse of this flag: monitoring on gives false here, and the second
  // OK below, with monitoring off, gives true.
  engine_.State().Monitoring = true;
  w->OKClicked();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(settings_.DetectionMode, 1);
  EXPECT_FALSE(settings_.ConnectConsoleEnabled);
  EXPECT_FLOAT_EQ(settings_.DetectionCloudFilterLevel, 0.35F);
  EXPECT_EQ(settings_.DetectionZoomOutDelay, 3000);
  EXPECT_EQ(settings_.DetectionTimelapseInterval, 300);
  EXPECT_EQ(settings_.MainWorkingPath, root_ + "work/");
  EXPECT_EQ(settings_.TimespanTriggerEvents, 7);
  // The running triggers take the new counts at once, not only the settings.
  EXPECT_EQ(triggers_.TimespanStartTrigger.TriggerEvents(), 7);
  EXPECT_EQ(triggers_.TimespanStartTrigger.TriggerDelay(), 9);
  // The fixture makes the profiles folder empty, so an entry in it can only come from saving.
  EXPECT_TRUE(FileExists(folders_.ProfilesFolder + "Front door.txt") ||
              !std::filesystem::is_empty(folders_.ProfilesFolder));
  EXPECT_EQ(main_.buttonUpdates, 1);
  EXPECT_EQ(main_.titleUpdates, 1);
  EXPECT_EQ(calls_, CallLog{"SetStoppedMarker(false)"});

  engine_.State().Monitoring = false;
  calls_.clear();
  Open()->OKClicked();
  EXPECT_EQ(calls_, CallLog{"SetStoppedMarker(true)"});
}

// One entry goes through three windows: ticking creates it, OK with the box still ticked leaves it
// alone, and unticking removes it.
TEST_F(GlobalSetTest, StartupEntryIsMadeOnceKeptAndRemoved) {
  const std::string entry = root_ + "config/autostart/Vorlane (Front door).desktop";
  EXPECT_EQ(AutostartEntryPath("Front door"), entry);
  {
    auto w = Open();
    EXPECT_FALSE(Tick(*w, "AutoRun")->isChecked());
    Tick(*w, "AutoRun")->setChecked(true);
    w->OKClicked();
  }
  const std::string text = ReadAll(entry);
  // The binary itself, then "/p" and the profile, each quoted.
  const std::string exec = "Exec=\"" + QCoreApplication::applicationFilePath().toStdString() + "\" \"/p\" \"Front door\"\n";
  EXPECT_NE(text.find(exec), std::string::npos) << text;

  // The text is replaced and the time set back an hour, so that a rewrite by the next OK would
  // show in one or the other.
  WriteAll(entry, "kept");
  const auto time = std::filesystem::last_write_time(entry) - std::chrono::hours(1);
  std::filesystem::last_write_time(entry, time);
  {
    auto w = Open();
    EXPECT_TRUE(Tick(*w, "AutoRun")->isChecked());
    w->OKClicked();
  }
  EXPECT_EQ(ReadAll(entry), "kept");
  EXPECT_EQ(std::filesystem::last_write_time(entry), time);
  {
    auto w = Open();
    Tick(*w, "AutoRun")->setChecked(false);
    w->OKClicked();
  }
  EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(GlobalSetTest, ViewerPageIsWrittenWhenOutOfDate) {
  const std::string capture = root_ + "cam/";
  MakePath(capture);
  // The macros are written in differing case, and the last check expects each of them to be
  // replaced all the same.
  WriteAll(folders_.TemplatesFolder + "Webcam.htm", "<img src=\"[pic]\"><img src=\"[PIC1]\">[profile]");
  WriteAll(folders_.TemplatesFolder + "Other.htm", "other [Pic]");
  const auto now = std::filesystem::file_time_type::clock::now();
  struct Row {
    const char* name;
    bool pageExists;
    int pageAgeHours;  // the template is 2 hours old
    const char* chosen;
    std::vector<int32_t> answers;
    size_t questions;
    bool written;
  };
  // Webcam.htm is 2 hours old. A page of 1 hour is newer and stays without a question; one of 3
  // hours is older, so the user is asked and only Yes writes it. Another template also asks. With
  // no page there is nothing to lose, so it is written without asking.
  const Row rows[] = {
      {"up to date", true, 1, "Webcam.htm", {}, 0, false},
      {"older page, answered Yes", true, 3, "Webcam.htm", {msgbox::kYes}, 1, true},
      {"older page, answered No", true, 3, "Webcam.htm", {msgbox::kNo}, 1, false},
      {"another template", true, 1, "Other.htm", {msgbox::kYes}, 1, true},
      {"no page", false, 0, "Webcam.htm", {}, 0, true},
  };
  settings_.DetectionMode = 0;
  settings_.WebcamCaptureFile = capture + "snap.jpg";
  settings_.WebcamUseTemplate = true;
  settings_.WebcamTemplateName = "Webcam.htm";
  settings_.WebcamTemplateFilename = "index.htm";
  const std::string page = capture + "index.htm";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Only Webcam.htm is set back; Other.htm keeps the time it was written in this test. The page
    // is then removed, so each row starts without the one before it.
    std::filesystem::last_write_time(folders_.TemplatesFolder + "Webcam.htm", now - std::chrono::hours(2));
    std::filesystem::remove(page);
    if (row.pageExists) {
      WriteAll(page, "old");
      std::filesystem::last_write_time(page, now - std::chrono::hours(row.pageAgeHours));
    }
    auto w = Open();
    Get<QComboBox>(*w, "CaptureTemplateName")->setCurrentText(row.chosen);
    for (int32_t answer : row.answers) messages_.QueueAnswer(answer);
    const size_t before = messages_.Requests().size();
    // Called directly, so the page check runs without the other checks and the saving that OK
    // does.
    w->CheckCaptureTemplate();
    EXPECT_EQ(messages_.Requests().size() - before, row.questions);
    // A missing page reads as an empty string, which also differs from "old", so the file must
    // exist as well to count as written.
    EXPECT_EQ(ReadAll(page) != "old" && std::filesystem::exists(page), row.written);
  }
  // The last row used Webcam.htm: both picture macros became the bare file name without its
  // folder, and the profile macro became the profile name.
  EXPECT_EQ(ReadAll(page), "<img src=\"snap.jpg\"><img src=\"snap.jpg\">Front door");
}

TEST_F(GlobalSetTest, UnreadableTemplateIsShownAndSavingGoesOn) {
  const std::string capture = root_ + "cam/";
  MakePath(capture);
  settings_.DetectionMode = 0;
  settings_.WebcamCaptureFile = capture + "snap.jpg";
  settings_.WebcamUseTemplate = true;
  // The template has to exist while the window opens, so that it can be listed and selected.
  CreateEmptyFile(folders_.TemplatesFolder + "Webcam.htm");
  settings_.WebcamTemplateFilename = "index.htm";
  auto w = Open();
  // Gone by the time OK reads it.
  RemoveFile(folders_.TemplatesFolder + "Webcam.htm");
  w->OKClicked();
  ASSERT_FALSE(messages_.Requests().empty());
  EXPECT_NE(messages_.Requests().back().prompt.find("Webcam.htm cannot be read"), std::string::npos);
  // The failed template is reported, but OK still goes on to update the main window.
  EXPECT_EQ(main_.buttonUpdates, 1);
}

TEST_F(GlobalSetTest, ViewerPageReadsLatinOneAndAddsTheLineBreak) {
  const std::string root = root_;
  // The single byte E9 is é in Latin-1 and comes out as the two UTF-8 bytes C3 A9.
  WriteAll(root + "t.htm", std::string("caf\xE9 [Pic]"));
  // An empty result means success, otherwise it is the error text. The last argument adds the
  // closing CR LF, which is left out by default.
  EXPECT_EQ(WriteWebcamViewerPage(root + "t.htm", root + "p.htm", "a.jpg", true), "");
  EXPECT_EQ(ReadAll(root + "p.htm"), "caf\xC3\xA9 a.jpg\r\n");
  EXPECT_NE(WriteWebcamViewerPage(root + "missing.htm", root + "p.htm", "a.jpg"), "");
}

TEST_F(GlobalSetTest, SecurityTabEndToEnd) {
  // With a guard ticked and no password OK is refused; Change password stores one and OK passes.
  RegisterSecurityPages();
  PageHostFactory hosts(PageServices{.settings = &settings_});
  // The Change password button opens its page through this factory. The factory is local, so the
  // previous one is put back once the dialog is done.
  SettingsHostFactory* previous = InstallSettingsHostFactory(&hosts);
  ScriptedModalRunner runner;
  ScopedModalRunner scoped(runner);
  auto w = Open();
  Tick(*w, "AskShutdown")->click();
  w->OKClicked();
  EXPECT_EQ(Prompts().back(), kNeedPasswordMessage);
  EXPECT_EQ(w->Tabs()->currentIndex(), 4);
  // The dialog is modal and runs inside click(), so its script has to be queued before the button
  // is pressed.
  runner.Queue([](QDialog& host) {
    host.findChild<QLineEdit*>("NewPass")->setText("n3w");
    host.findChild<QLineEdit*>("RetypePass")->setText("n3w");
    host.findChild<QPushButton*>("OKButton")->click();
  });
  Get<QPushButton>(*w, "ChangePassButton")->click();
  InstallSettingsHostFactory(previous);
  // The password is in the settings as soon as the dialog closes, before OK, which is why the
  // second OK passes the check that stopped the first.
  EXPECT_EQ(settings_.SecurityPassword, "n3w");
  w->OKClicked();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(settings_.SecurityAskShutDown);
  // A second Settings object reads the profile from disk, which shows that OK saved both values
  // and did not just change them in memory.
  Settings stored({.folders = &folders_});
  stored.CurrentProfile = "Front door";
  stored.ReadProfile();
  EXPECT_EQ(stored.SecurityPassword, "n3w");
  EXPECT_TRUE(stored.SecurityAskShutDown);
}

}  // namespace
}  // namespace vorlane::testing
