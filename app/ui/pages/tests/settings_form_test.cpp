// The page host with fake pages: layout, page events, OK's order and failures, one window per key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "app/common/message_box.h"
#include "app/engine/seams/main_window_control.h"
#include "app/settings/field_table.h"
#include "app/settings/profile_path.h"
#include "app/settings/settings.h"
#include "app/ui/pages/settings_form.h"
#include "app/ui/pages/tests/scripted_modal_runner.h"
#include "app/ui/forms/twips.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"

namespace vorlane::testing {
namespace {

using CallLog = std::vector<std::string>;

// Hosts a fake page in the real settings window and checks its layout, its reactions to page
// events and what its buttons do. The fake page and a fake main window write to one shared log, so
// the order of calls across both can be compared as a list. A test sets up the fake, opens it by
// key, presses something, and then looks at the log, the window, the messages and the profile on
// disk. Windows are registered by key until they close, so a second opening either finds the same
// window or builds a new page.
int Px(double twips) { return Twips::ToPixels(twips); }

// The page copies this when it is created, so a change affects the next window opened and not one
// that is already open.
struct FakePageSetup {
  std::optional<std::string> title = "Fake";
  std::optional<std::string> description;
  std::optional<bool> testButton;
  // The result of Check; "throw" raises instead.
  std::optional<bool> check;
  bool checkThrows = false;
};

// Both the widget and the panel in one object. It holds the log by reference, so it must be
// destroyed before the fixture.
class FakePage final : public QWidget, public SettingsPanel {
 public:
  FakePage(const FakePageSetup& setup, CallLog& log, Settings* settings)
      : setup_(setup), log_(log), settings_(settings) {
    // A fixed size gives the host something definite to lay itself out around.
    resize(300, 90);
  }
  QWidget* Widget() override { return this; }
  void Load() override { log_.push_back("Load"); }
  void Save() override {
    log_.push_back("Save");
    // A recognisable value that the tests later look for in the profile on disk.
    if (settings_ != nullptr) settings_->MainSaveQuality = 42;
  }
  std::optional<std::string> Title() const override { return setup_.title; }
  std::optional<std::string> Description() const override { return setup_.description; }
  std::optional<int32_t> HelpID() const override { return 77; }
  std::optional<bool> TestButton() const override { return setup_.testButton; }
  void Test() override { log_.push_back("Test"); }
  std::optional<bool> Check(bool setFocus) override {
    // Logged before the throw, so a failing check still appears in the log.
    log_.push_back(setFocus ? "Check(true)" : "Check");
    if (setup_.checkThrows) RaiseError(err::kInvalidCall, "broken check");
    return setup_.check;
  }
  // Gives the tests a public way to send the events a page raises to its host.
  void Raise(const std::string& item, bool state) { RaiseSetState(item, state); }
  void RaiseUnloadEvent() { RaiseUnload(); }

 private:
  FakePageSetup setup_;
  CallLog& log_;
  Settings* settings_;
};

// Logs the two refresh calls that OK makes and answers the rest with neutral values.
class SpyMainWindow final : public MainWindowControl {
 public:
  explicit SpyMainWindow(CallLog& log) : log_(log) {}
  void UpdateTitle() override { log_.push_back("UpdateTitle"); }
  void UpdateButtons() override { log_.push_back("UpdateButtons"); }
  void SetMonitorCaption(const std::string&) override {}
  bool ShowStreamChecked() const override { return false; }
  void SetMarkerBorder(int, uint32_t) override {}
  void SetMarkerFill(int, uint32_t) override {}
  void SetShowStreamChecked(bool) override {}
  PixelRect Placement() const override { return {}; }
  void SetPlacement(const PixelRect&) override {}
  bool IsMinimised() const override { return false; }
  void Minimise() override {}
  void BringToFront() override {}
  void HideTrayIcon() override {}
  void EndProgram() override {}
  void CloseWindow() override {}

 private:
  CallLog& log_;
};

class SettingsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    folders_ = Folders::Of(home_.path().toStdString() + "/");
    ASSERT_TRUE(MakePath(folders_.ProfilesFolder));
    settings_.SetServices({.folders = &folders_});
    ApplyDefaults(settings_, ComputedDefaults{});
    settings_.CurrentProfile = "Front door";
    // The function captures the fixture and reads setup_ at each creation, so the key is
    // unregistered again in TearDown.
    RegisterSettingsPage("FakeSet", [this](const PageServices& services) -> std::unique_ptr<SettingsPanel> {
      ++created_;
      auto page = std::make_unique<FakePage>(setup_, log_, services.settings);
      // Does not own the page: it points to the latest one and is valid while that page's window
      // exists.
      page_ = page.get();
      return page;
    });
    previousFactory_ = InstallSettingsHostFactory(&factory_);
    previousRunner_ = InstallModalRunner(&runner_);
    previousBoxes_ = InstallMessageService(&boxes_);
  }

  void TearDown() override {
    // Leftover windows go first, while the services and the log their pages refer to still exist.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() == SettingsForm::kObjectName) delete window;
    }
    InstallMessageService(previousBoxes_);
    InstallModalRunner(previousRunner_);
    InstallSettingsHostFactory(previousFactory_);
    UnregisterSettingsPage("FakeSet");
  }

  SettingsForm* Open(const std::string& key = "FakeSet") {
    // The 0 opens the window without a modal run; 1 goes through the modal runner.
    ShowSettingsPage(key, 0);
    // Null when no window is open under the key.
    return dynamic_cast<SettingsForm*>(OpenSettingsPage(key));
  }

  bool ProfileWritten() const { return FileExists(ProfilePath(folders_.ProfilesFolder, "Front door")); }

  QTemporaryDir home_;
  Folders folders_;
  Settings settings_;
  CallLog log_;
  // Declared after the log it refers to and before the factory that takes its address; members are
  // built in this order.
  SpyMainWindow main_{log_};
  PageHostFactory factory_{PageServices{.settings = &settings_, .main = &main_}};
  ScriptedModalRunner runner_;
  FakeMessageService boxes_;
  FakePageSetup setup_;
  FakePage* page_ = nullptr;
  int created_ = 0;
  SettingsHostFactory* previousFactory_ = nullptr;
  ModalRunner* previousRunner_ = nullptr;
  MessageService* previousBoxes_ = nullptr;
};

TEST_F(SettingsFormTest, LayoutFollowsTheOptionalMembers) {
  struct Row {
    const char* name;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<bool> testButton;
    std::string titleText;
    std::string caption;
  };
  const Row rows[] = {
      {"empty title shows the key", "", std::nullopt, std::nullopt, "FakeSet", "Vorlane - FakeSet"},
      {"absent title shows the key", std::nullopt, "", false, "FakeSet", "Vorlane - FakeSet"},
      {"title and test button", "Email", "Mail alerts.", true, "Email", "Vorlane - Email"},
      {"long description", "Email",
       "A description long enough to wrap over more than one line of the host window, and then some more.", false,
       "Email", "Vorlane - Email"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    setup_.title = row.title;
    setup_.description = row.description;
    setup_.testButton = row.testButton;
    SettingsForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->TitleLabel()->text().toStdString(), row.titleText);
    EXPECT_EQ(form->windowTitle().toStdString(), row.caption);
    EXPECT_EQ(form->HelpContextID(), 77);

    QWidget* strip = form->Buttons();
    // A page that gives no answer about a test button is treated like one that says no.
    const bool test = row.testButton.value_or(false);
    EXPECT_EQ(form->TestButton()->isVisibleTo(form), test);
    // The test button pushes OK and Cancel 960 twips to the right and widens the strip by the same
    // amount: 3735 - 2775 = 960.
    EXPECT_EQ(form->OKButton()->x(), Px(test ? 1920 : 960));
    EXPECT_EQ(form->CancelButton()->x(), Px(test ? 2880 : 1920));
    EXPECT_EQ(strip->width(), Px(test ? 3735 : 2775));
    // Qt's right() is x + width - 1, so the extra 1 gives the true gap. The bottom() sums below
    // add 1 for the same reason.
    EXPECT_EQ(form->width() - strip->geometry().right() - 1, Px(120));

    QWidget* page = page_->Widget();
    QLabel* description = form->DescriptionLabel();
    EXPECT_EQ(description->y(), Px(480));
    // A description that is present but empty takes no room, and the page starts 60 twips below
    // the label's top. Otherwise it starts 120 below the label's bottom.
    if (row.description && row.description->empty()) {
      EXPECT_EQ(page->y(), Px(480 + 60));
    } else {
      EXPECT_EQ(page->y(), description->geometry().bottom() + 1 + Px(120));
    }
    // An absent description is not the same as an empty one: the label keeps its placeholder text
    // and its height.
    if (!row.description) {
      EXPECT_EQ(description->text(), "Description goes here");
    }
    EXPECT_EQ(page->x(), Px(120));
    EXPECT_EQ(form->width(), page->width() + 2 * Px(120));
    EXPECT_EQ(strip->y(), page->geometry().bottom() + 1 + Px(120));
    EXPECT_EQ(form->height(), strip->geometry().bottom() + 1 + Px(120));
    // Closes the window so that the next row builds a new page from its own setup instead of
    // finding this one.
    form->reject();
  }
  // The wrapped description is taller than one line.
  EXPECT_GT(Open()->DescriptionLabel()->height(), QFontMetrics(Open()->DescriptionLabel()->font()).height());
}

TEST_F(SettingsFormTest, PageEventsActOnTheHost) {
  setup_.testButton = true;
  SettingsForm* form = Open();
  ASSERT_NE(form, nullptr);
  auto state = [form] {
    // isEnabledTo(form) ignores whether the form itself is enabled, so the first value shows the
    // button's own state even while the form is disabled.
    return std::vector<bool>{form->TestButton()->isEnabledTo(form), form->OKButton()->isDefault(), form->isEnabled()};
  };
  // Item names match whatever their case, and an unknown name changes nothing.
  page_->Raise("TEST", false);
  EXPECT_EQ(state(), (std::vector<bool>{false, true, true}));
  page_->Raise("Test", true);
  EXPECT_EQ(state(), (std::vector<bool>{true, true, true}));
  page_->Raise("other", false);
  EXPECT_EQ(state(), (std::vector<bool>{true, true, true}));
  page_->Raise("Default", false);
  page_->Raise("FORM", false);
  EXPECT_EQ(state(), (std::vector<bool>{true, false, false}));
  // The form has to be enabled again, or the click on the test button would do nothing.
  page_->Raise("form", true);

  form->TestButton()->click();
  // Closes the window without Check or Save, as the log shows.
  page_->RaiseUnloadEvent();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(OpenSettingsPage("FakeSet"), nullptr);
  EXPECT_EQ(log_, (CallLog{"Load", "Test"}));
  EXPECT_FALSE(ProfileWritten());
}

TEST_F(SettingsFormTest, CancelEscapeAndTheCloseBoxSaveNothing) {
  for (int way = 0; way < 3; ++way) {
    SettingsForm* form = Open();
    ASSERT_NE(form, nullptr);
    if (way == 0) form->CancelButton()->click();
    if (way == 1) {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(form, &escape);
    }
    if (way == 2) form->close();
    EXPECT_FALSE(form->isVisible()) << way;
    // Hiding is not enough: the key must be free again, or the next round would not load a new
    // page.
    EXPECT_EQ(OpenSettingsPage("FakeSet"), nullptr) << way;
  }
  // One Load for each of the three openings, with no Check or Save between them.
  EXPECT_EQ(log_, (CallLog{"Load", "Load", "Load"}));
  EXPECT_FALSE(ProfileWritten());
}

TEST_F(SettingsFormTest, FailingCheckKeepsTheWindowOpenAndSavesNothing) {
  setup_.check = false;
  SettingsForm* form = Open();
  form->OKButton()->click();
  EXPECT_EQ(log_, (CallLog{"Load", "Check"}));
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(ProfileWritten());
  // The host adds no message of its own when Check says no; telling the user is left to the page.
  EXPECT_TRUE(boxes_.Requests().empty());
}

TEST_F(SettingsFormTest, ACheckThatThrowsIsReportedAndSavesNothing) {
  setup_.checkThrows = true;
  SettingsForm* form = Open();
  form->OKButton()->click();
  EXPECT_EQ(log_, (CallLog{"Load", "Check"}));
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(ProfileWritten());
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  // The report names the handler and the class in which the error was caught.
  EXPECT_NE(boxes_.Requests()[0].prompt.find("OKButton_Click"), std::string::npos) << boxes_.Requests()[0].prompt;
  EXPECT_NE(boxes_.Requests()[0].prompt.find("SettingsForm"), std::string::npos);
}

TEST_F(SettingsFormTest, AFailedProfileWriteIsReportedAndKeepsTheWindowOpen) {
  // The profiles folder lies under a regular file, so the write fails even for root.
  const std::string blocker = home_.path().toStdString() + "/blocker";
  ASSERT_TRUE(WriteFileBytes(blocker, Bytes{'x'}));
  // Works after SetUp because the settings hold a pointer to folders_ and see the new path.
  folders_.ProfilesFolder = blocker + "/Profiles/";
  SettingsForm* form = Open();
  form->OKButton()->click();
  // The write comes last, so by the time it fails the page has saved into the settings and the
  // main window has been refreshed.
  EXPECT_EQ(log_, (CallLog{"Load", "Check", "Save", "UpdateButtons", "UpdateTitle"}));
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(OpenSettingsPage("FakeSet"), form);
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_NE(boxes_.Requests()[0].prompt.find("OKButton_Click"), std::string::npos) << boxes_.Requests()[0].prompt;
}

TEST_F(SettingsFormTest, OKChecksSavesRefreshesWritesAndCloses) {
  // No answer from Check counts as a yes, so both values must give the same result.
  for (std::optional<bool> check : {std::optional<bool>(true), std::optional<bool>()}) {
    // The log is shared by both rounds and would otherwise still hold the first one.
    log_.clear();
    setup_.check = check;
    SettingsForm* form = Open();
    form->OKButton()->click();
    EXPECT_EQ(log_, (CallLog{"Load", "Check", "Save", "UpdateButtons", "UpdateTitle"}));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(OpenSettingsPage("FakeSet"), nullptr);
  }
  Settings stored({.folders = &folders_});
  stored.CurrentProfile = "Front door";
  stored.ReadProfile();
  // 42 was put in by the fake page's Save, so the write must have come after it.
  EXPECT_EQ(stored.MainSaveQuality, 42);
  // Two saves leave exactly one file: the second replaces the first, and no temporary file
  // remains.
  EXPECT_EQ(QDir(QString::fromStdString(folders_.ProfilesFolder)).entryList(QDir::Files).size(), 1);
  struct stat info {};
  ASSERT_EQ(::stat(ProfilePath(folders_.ProfilesFolder, "Front door").c_str(), &info), 0);
  // The mask drops the file type bits. Read and write for the owner alone is expected.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SettingsFormTest, OneWindowPerKeyAndAFreshPageAfterClosing) {
  SettingsForm* first = Open("FakeSet");
  // Keys match whatever their case, so this finds the open window and creates no second page.
  SettingsForm* again = Open("fakeset");
  EXPECT_EQ(first, again);
  EXPECT_EQ(created_, 1);
  first->reject();
  SettingsForm* reopened = Open("FakeSet");
  EXPECT_NE(reopened, nullptr);
  EXPECT_EQ(created_, 2);
  EXPECT_EQ(log_, (CallLog{"Load", "Load"}));
  reopened->reject();

  // A modal page closed and reopened at once, before the closed window is deleted.
  ShowSettingsPage("FakeSet", 1);
  ShowSettingsPage("FakeSet", 1);
  // Two pages from above and two modal ones. With no script queued, the runner cancels each window
  // right after showing it.
  EXPECT_EQ(created_, 4);
  EXPECT_EQ(runner_.shown.size(), 2u);
  EXPECT_EQ(runner_.shown[0], "Settings page FakeSet refused without a display");
}

TEST_F(SettingsFormTest, AnUnregisteredKeyStaysUnavailable) {
  std::vector<std::string> lines;
  // Collects log lines in a local vector, so the sink is cleared before the vector goes away.
  SetDesktopLogSink([&](const std::string& line) { lines.push_back(line); });
  ShowSettingsPage("NoSuchSet", 0);
  SetDesktopLogSink({});
  EXPECT_EQ(lines, std::vector<std::string>{"Settings page NoSuchSet is not available"});
  // The unknown key leaves one log line and no window behind.
  EXPECT_EQ(OpenSettingsPage("NoSuchSet"), nullptr);
}

}  // namespace
}  // namespace vorlane::testing
