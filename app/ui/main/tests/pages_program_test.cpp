// The main window's Connection, Video and Alerts buttons in the real program, in a temporary home.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "app/common/message_box.h"
#include "app/ui/globalset/global_set.h"
#include "app/ui/setup/setup_wizard.h"
#include "app/ui/main/main_window.h"
#include "app/ui/main/program.h"
#include "app/ui/pages/alert_window.h"
#include "app/ui/pages/settings_pages.h"

namespace vorlane::testing {
namespace {

// Each test gets its own temporary home. SetUp points VORLANE_HOME at it before a test body builds
// its Program, and TearDown removes the variable so that the next test doesn't inherit a folder
// that is gone.
class PagesProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no Program starts without a
    // valid home.
    ASSERT_TRUE(home_.isValid());
    ::setenv("VORLANE_HOME", (home_.path().toStdString() + "/").c_str(), 1);
  }
  void TearDown() override { ::unsetenv("VORLANE_HOME"); }

  QTemporaryDir home_;
};

TEST_F(PagesProgramTest, TheConnectionAndVideoButtonsOpenTheirPages) {
  // The order of these three objects matters: destruction runs backwards, so the program ends
  // while the fake message service is still installed and alive.
  FakeMessageService boxes;
  ScopedMessageService scopedBoxes(boxes);
  Program program({"/q"});
  // Start returns an exit status only when the program must end. An empty result means it is ready
  // for the event loop.
  ASSERT_FALSE(program.Start().has_value());
  Settings& settings = program.AppSettings();

  program.MainWindow().SettingBtn_Click(2);
  SettingsPageHost* connection = OpenSettingsPage("ConnectSet");
  ASSERT_NE(connection, nullptr);
  auto* host = static_cast<QDialog*>(connection->Window());
  auto* name = host->findChild<QLineEdit*>("CameraNameBox");
  ASSERT_NE(name, nullptr);
  name->setText("Porch");
  host->findChild<QPushButton*>("OKButton")->click();
  EXPECT_EQ(settings.ConnectCameraName, "Porch");
  EXPECT_EQ(OpenSettingsPage("ConnectSet"), nullptr);
  // A second Settings object reads the same profile from disk. This proves that OK stored the name
  // in the file and didn't just change the running program's settings. CurrentProfile must be set
  // before ReadProfile, which reads that profile.
  Settings stored({.folders = &settings.ActiveFolders()});
  stored.CurrentProfile = settings.CurrentProfile;
  stored.ReadProfile();
  EXPECT_EQ(stored.ConnectCameraName, "Porch");

  program.MainWindow().SettingBtn_Click(3);
  SettingsPageHost* video = OpenSettingsPage("VideoSet");
  ASSERT_NE(video, nullptr);
  auto* list = video->Window()->findChild<QComboBox*>("DriverList");
  ASSERT_NE(list, nullptr);
  // findText returns -1 when the entry is missing, so index 0 also counts as found.
  EXPECT_GE(list->findText("Network device"), 0);
  static_cast<QDialog*>(video->Window())->reject();
  program.MainWindow().close();
}

TEST_F(PagesProgramTest, TheSettingsButtonOpensTheSettingsWindow) {
  ::setenv("XDG_CONFIG_HOME", (home_.path().toStdString() + "/config").c_str(), 1);
  FakeMessageService boxes;
  ScopedMessageService scopedBoxes(boxes);
  Program program({"/q"});
  ASSERT_FALSE(program.Start().has_value());
  // A fresh install (no "SkipWizard") opens the set-up wizard, whose "Configure Manually" leads on.
  program.MainWindow().SettingBtn_Click(0);
  Wizard* wizard = Wizard::Instance();
  ASSERT_NE(wizard, nullptr);
  wizard->ManualButton()->click();
  EXPECT_EQ(Wizard::Instance(), nullptr);
  GlobalSet* window = GlobalSet::Open();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  window->findChild<QComboBox*>("DelayInterval")->setCurrentIndex(2);
  window->OKButton()->click();
  EXPECT_FALSE(window->isVisible());
  // The stored interval must be a whole multiple of 3600: 7200 leaves 0, while 5400 would leave
  // 1800 and fail.
  EXPECT_EQ(program.AppSettings().DetectionTimelapseInterval % 3600, 0);
  program.MainWindow().close();
  ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(PagesProgramTest, TheAlertsButtonShowsOneAlertsWindowThatOpensTheEmailPage) {
  FakeMessageService boxes;
  ScopedMessageService scopedBoxes(boxes);
  Program program({"/q"});
  ASSERT_FALSE(program.Start().has_value());
  program.AppSettings().DetectionMode = 2;

  program.MainWindow().SettingBtn_Click(1);
  AlertSet* alerts = AlertSet::Instance();
  ASSERT_NE(alerts, nullptr);
  EXPECT_TRUE(alerts->isVisible());
  program.MainWindow().SettingBtn_Click(1);
  // The second click must reuse the first window. The same pointer alone wouldn't reveal a stray
  // extra window, so the loop below also counts the top-level widgets by object name, hidden ones
  // included.
  EXPECT_EQ(AlertSet::Instance(), alerts);
  int windows = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) windows += window->objectName() == "AlertSet" ? 1 : 0;
  EXPECT_EQ(windows, 1);

  alerts->PageButton(0)->click();
  SettingsPageHost* email = OpenSettingsPage("EmailSet");
  ASSERT_NE(email, nullptr);
  EXPECT_NE(email->Window()->findChild<QWidget*>("EmailTo"), nullptr);
  static_cast<QDialog*>(email->Window())->reject();
  alerts->CloseButton()->click();
  program.MainWindow().close();
}

}  // namespace
}  // namespace vorlane::testing
