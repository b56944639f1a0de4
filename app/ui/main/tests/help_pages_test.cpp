// The help pages in the program: every help context and every window has its page, and F1 opens the
// page of the settings page or tab in use.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/common/message_box.h"
#include "app/ui/globalset/global_set.h"
#include "app/ui/services/help_service.h"
#include "app/ui/kit/tests/url_catcher.h"
#include "app/ui/main/main_window.h"
#include "app/ui/main/program.h"
#include "app/ui/pages/page_registry.h"
#include "app/ui/pages/settings_pages.h"
#include "app/ui/setup/setup_wizard.h"
#include "app/ui/ptz/ptz_window.h"
#include "app/ui/tools/masks_set.h"
#include "app/ui/tools/motion_map.h"
#include "app/ui/tools/overlay_set.h"
#include "app/ui/tools/profiles_set.h"

namespace vorlane::testing {
namespace {

// A program folder whose help/ is the project's help pages.
class HelpPagesTest : public ::testing::Test {
 protected:
  // Each test gets its own empty folder, so the link to the help pages can't meet an existing
  // "help" entry; the call used here throws if the link can't be made. Both variables point into
  // that folder, and they are set before a test body builds a Program or looks up a page.
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    const std::string home = home_.path().toStdString() + "/";
    std::filesystem::create_directory_symlink(VORLANE_HELP_SOURCE, home + "help");
    ::setenv("VORLANE_HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "config").c_str(), 1);
  }
  // Environment variables belong to the whole process. They are removed here so that a later test
  // doesn't inherit the path of a folder that is about to be deleted. Values set before the test
  // are not put back.
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("VORLANE_HOME");
  }

  // Deleted with the fixture, after TearDown. Only the link inside it goes, not the help pages it
  // points to.
  QTemporaryDir home_;
};

TEST_F(HelpPagesTest, EveryContextAndWindowHasItsPage) {
  for (int32_t context : HelpContexts()) {
    // Two steps: the context number gives a page name, and the name gives a file. An empty result
    // from the second step means that no such file was found.
    EXPECT_FALSE(FindHelpPage(HelpPageForContext(context)).empty()) << context;
  }
  // Context 0 has no page. It is also what toInt() gives for a missing property, which is why the
  // settings pages below must carry a context above 0.
  EXPECT_EQ(HelpPageForContext(0), "");
  EXPECT_FALSE(FindHelpPage("index").empty());
  // Plain widgets stand in for the real windows, because only the object name is set for the
  // lookup. A renamed window has to be renamed here too, unless its entry uses kObjectName.
  const char* windows[] = {"Main",   "MonitorWindow", "MotionWindow",           "Log",
                           "Playback", "PlaybackAVI", "Wizard",                 "DeviceWizard",
                           "Help",   "Tips",          "AlertSet",               GlobalSet::kObjectName,
                           MasksSet::kObjectName,     MotionMapWindow::kObjectName,   OverlaySet::kObjectName,
                           ProfilesSet::kObjectName,  PTZWindow::kObjectName};
  for (const char* name : windows) {
    QWidget window;
    window.setObjectName(name);
    EXPECT_FALSE(HelpPageOf(window).empty()) << name;
  }
}

TEST_F(HelpPagesTest, EverySettingsPageAndTabOpensItsOwnPage) {
  FakeMessageService boxes;
  // Message boxes go to the fake while this object lives. It is declared before the program, so it
  // is destroyed after it and still covers the program's destructor.
  ScopedMessageService scopedBoxes(boxes);
  UrlCatcher catcher;
  Program program({"/q"});
  ASSERT_FALSE(program.Start().has_value());

  const std::vector<std::string> keys = RegisteredSettingsPageKeys();
  // A floor on the count, since the loop would pass without checking anything if no page were
  // registered.
  EXPECT_GE(keys.size(), 14u);
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    ShowSettingsPage(key);
    SettingsPageHost* host = OpenSettingsPage(key);
    ASSERT_NE(host, nullptr);
    auto* window = qobject_cast<QWidget*>(host->Window());
    ASSERT_NE(window, nullptr);
    // The host carries the page's help context, whose page exists: F1 on the page or on the host's
    // buttons opens it.
    const int32_t context = window->property("HelpContextID").toInt();
    EXPECT_GT(context, 0);
    const std::string page = HelpPageForContext(context);
    EXPECT_FALSE(FindHelpPage(page).empty()) << context;
    // Emptied for each page, so that the two requests below are at indexes 0 and 1.
    catcher.urls.clear();
    EXPECT_TRUE(ShowHelpFor(window->findChild<QWidget*>("Control")));
    EXPECT_TRUE(ShowHelpFor(window->findChild<QWidget*>("OKButton")));
    ASSERT_EQ(catcher.urls.size(), 2u);
    EXPECT_EQ(catcher.urls[0].fileName().toStdString(), page + ".htm");
    EXPECT_EQ(catcher.urls[1], catcher.urls[0]);
    // The cast is unchecked, so the host window of every registered page must be a QDialog. Each
    // one is dismissed before the next page opens.
    static_cast<QDialog*>(window)->reject();
  }

  // The settings window (through the set-up wizard of a fresh install): each tab leads to its own
  // page, by the tab's help context.
  program.MainWindow().SettingBtn_Click(0);
  ASSERT_NE(Wizard::Instance(), nullptr);
  Wizard::Instance()->ManualButton()->click();
  GlobalSet* settings = GlobalSet::Open();
  ASSERT_NE(settings, nullptr);
  // The position is the tab number: entry 4, securityset.htm, is what Tab4 must open.
  const char* tabPages[] = {"globalset-general.htm", "globalset-mode.htm", "globalset-timespan.htm",
                            "globalset-archive.htm", "securityset.htm",    "httpserverset.htm"};
  for (int i = 0; i < 6; ++i) {
    QWidget* tab = settings->findChild<QWidget*>(QString("Tab%1").arg(i));
    ASSERT_NE(tab, nullptr);
    // Where the tab has a line edit, help is asked for that field, so the lookup must get from an
    // inner widget to the tab's context. A tab without one is asked directly.
    QWidget* inside = tab->findChild<QLineEdit*>();
    catcher.urls.clear();
    EXPECT_TRUE(ShowHelpFor(inside != nullptr ? inside : tab));
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0].fileName().toStdString(), tabPages[i]) << i;
  }
  settings->close();
  // No message box at all is fine, and the empty test must come first because back() needs an
  // element.
  EXPECT_TRUE(boxes.Requests().empty() || boxes.Requests().back().prompt != "Help unavailable");
  program.MainWindow().close();
}

}  // namespace
}  // namespace vorlane::testing
