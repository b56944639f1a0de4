// The security pages' checks, saves and button rule.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>

#include "app/common/message_box.h"
#include "app/settings/settings.h"
#include "app/settings/field_table.h"
#include "app/ui/pages/security_pages.h"
#include "app/ui/pages/settings_form.h"
#include "app/ui/pages/tests/scripted_modal_runner.h"
#include "platform/files/files.h"
#include "app/ui/pages/tests/page_round_trip.h"

namespace vorlane::testing {
namespace {

// Checks two linked pages over one Settings object: one holds the two password guards, the other
// changes the password. Tests set the stored values, load a page, work its boxes, and compare the
// answer of Check with the messages caught by the fake service. The guards page looks at the
// stored password, so a password saved by the other page counts at once, without a reload. The
// last test goes through the real page host and a scripted modal window to the profile on disk.
class SecurityPagesTest : public ::testing::Test {
 protected:
  SecurityPagesTest() : boxes_(messages_) {}

  Settings settings_;
  FakeMessageService messages_;
  ScopedMessageService boxes_;
};

TEST_F(SecurityPagesTest, SecurityPageSavesEveryFieldItLoaded) {
  // The two values differ, so boxes swapped in Load or Save would show up.
  ExpectEveryFieldComesBack(settings_, {{"SecurityAskSysTrayPopup", true}, {"SecurityAskShutDown", false}},
                            [&](const std::function<void()>& changeBehindThePage) {
                              SecuritySet page(settings_);
                              page.Load();
                              changeBehindThePage();
                              page.Save();
                            });
}

TEST_F(SecurityPagesTest, SecuritySetChecksTheStoredPassword) {
  struct Row {
    bool sysTray, shutdown;
    std::string stored;
    // Chooses how a failed check is reported: false shows a message, true moves the focus to the
    // change button instead.
    bool setFocus;
    bool result;
    bool message, focus;
  };
  // The check fails when a guard is on and no password is stored. With both guards off an empty
  // password is accepted.
  const Row rows[] = {
      {false, false, "", false, true, false, false},  {false, false, "", true, true, false, false},
      {true, false, "", false, false, true, false},   {false, true, "", true, false, false, true},
      {true, true, "", false, false, true, false},    {true, true, "pw", false, true, false, false},
      {false, true, "pw", true, true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.sysTray << row.shutdown << " stored '" << row.stored << "' setFocus "
                                      << row.setFocus);
    settings_.SecurityAskSysTrayPopup = row.sysTray;
    settings_.SecurityAskShutDown = row.shutdown;
    settings_.SecurityPassword = row.stored;
    SecuritySet page(settings_);
    page.show();
    page.Load();
    EXPECT_EQ(page.AskSysTray()->isChecked(), row.sysTray);
    EXPECT_EQ(page.AskShutdown()->isChecked(), row.shutdown);
    EXPECT_EQ(page.ChangePassButton()->isEnabled(), row.sysTray || row.shutdown);
    // The fake service keeps its requests from row to row, so the rows compare the growth and not
    // the total.
    const size_t before = messages_.Requests().size();
    EXPECT_EQ(page.Check(row.setFocus), row.result);
    EXPECT_EQ(messages_.Requests().size(), before + (row.message ? 1 : 0));
    if (row.message) {
      EXPECT_EQ(messages_.Requests().back().prompt, "You need to enter a password");
    }
    // Tested in both directions: rows that expect no focus change fail if the button took it.
    EXPECT_EQ(page.focusWidget() == page.ChangePassButton(), row.focus);
  }
}

TEST_F(SecurityPagesTest, SecuritySetFollowsTheBoxesAndSavesThem) {
  SecuritySet page(settings_);
  page.Load();
  EXPECT_FALSE(page.ChangePassButton()->isEnabled());
  page.AskShutdown()->click();
  EXPECT_TRUE(page.ChangePassButton()->isEnabled());
  page.AskSysTray()->click();
  page.AskShutdown()->click();
  // One guard is still on, so the button stays enabled; it goes off when the second one is cleared
  // too.
  EXPECT_TRUE(page.ChangePassButton()->isEnabled());
  page.AskSysTray()->click();
  EXPECT_FALSE(page.ChangePassButton()->isEnabled());
  page.AskSysTray()->click();
  page.Save();
  EXPECT_TRUE(settings_.SecurityAskSysTrayPopup);
  EXPECT_FALSE(settings_.SecurityAskShutDown);
  EXPECT_EQ(page.HelpID(), 43);
  EXPECT_FALSE(page.Title().has_value());
  EXPECT_FALSE(page.TestButton().has_value());
  // The colour has red in its lowest byte, so 0x0000FF becomes QColor(255, 0, 0).
  EXPECT_TRUE(page.SetBackColor(0x0000FF));
  EXPECT_EQ(page.AskSysTray()->palette().color(QPalette::Window), QColor(255, 0, 0));
}

TEST_F(SecurityPagesTest, SecurityPasswordSetChecksTheEntries) {
  struct Row {
    const char* name;
    std::string stored;
    // Sets the tray guard alone, which is enough to make an empty new password unacceptable.
    bool guard;
    std::string current, fresh, retype;
    bool result;
    // Null means the entries are accepted and no message is expected.
    const char* message;
  };
  // With no password stored, the current box must be empty to match. Comparison is case-sensitive
  // for both the current password and the retyped one.
  const Row rows[] = {
      {"no password yet, empty current box", "", false, "", "new", "new", true, nullptr},
      {"no password yet, something typed", "", false, "x", "new", "new", false,
       "The Current password does not match the Existing password"},
      {"case-only difference", "Secret", false, "secret", "new", "new", false,
       "The Current password does not match the Existing password"},
      {"wrong retype", "Secret", false, "Secret", "new", "New", false, "The New and retyped passwords do not match"},
      {"empty new password with a guard on", "Secret", true, "Secret", "", "", false,
       "You need to enter a password"},
      {"empty new password with both guards off", "Secret", false, "Secret", "", "", true, nullptr},
      {"new password with a guard on", "Secret", true, "Secret", "other", "other", true, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    settings_.SecurityPassword = row.stored;
    settings_.SecurityAskShutDown = false;
    settings_.SecurityAskSysTrayPopup = row.guard;
    SecurityPasswordSet page(settings_);
    page.show();
    page.Load();
    for (QLineEdit* box : {page.CurrentPass(), page.NewPass(), page.RetypePass()}) {
      EXPECT_EQ(box->echoMode(), QLineEdit::Password);
      // Load leaves the boxes empty even when a password is stored, so the stored text does not
      // reach the page.
      EXPECT_TRUE(box->text().isEmpty());
    }
    page.CurrentPass()->setText(QString::fromStdString(row.current));
    page.NewPass()->setText(QString::fromStdString(row.fresh));
    page.RetypePass()->setText(QString::fromStdString(row.retype));
    // Puts the focus in a known place, so that the check below proves Check(false) did not move
    // it.
    page.NewPass()->setFocus();
    const size_t before = messages_.Requests().size();
    EXPECT_EQ(page.Check(false), row.result);
    EXPECT_EQ(page.focusWidget(), page.NewPass());
    if (row.message) {
      // A fatal check, because reading the last request is meaningless unless this row added one.
      ASSERT_EQ(messages_.Requests().size(), before + 1);
      EXPECT_EQ(messages_.Requests().back().prompt, row.message);
    } else {
      EXPECT_EQ(messages_.Requests().size(), before);
      // Saved after an accepted check only. An empty new password is stored as well, which removes
      // the old one.
      page.Save();
      EXPECT_EQ(settings_.SecurityPassword, row.fresh);
    }
  }
}

TEST_F(SecurityPagesTest, ChangePasswordStoresTheNewPasswordAtOnce) {
  QTemporaryDir home;
  Folders folders = Folders::Of(home.path().toStdString() + "/");
  ASSERT_TRUE(MakePath(folders.ProfilesFolder));
  // The settings need the folders and a profile name before the host can write the profile.
  settings_.SetServices({.folders = &folders});
  ApplyDefaults(settings_, ComputedDefaults{});
  settings_.CurrentProfile = "Front door";
  RegisterSecurityPages();
  PageHostFactory hosts(PageServices{.settings = &settings_});
  // The factory is a local object, so the previous one is put back before the function ends. No
  // fatal check stands in between, as it would return early and skip that.
  SettingsHostFactory* previous = InstallSettingsHostFactory(&hosts);
  ScriptedModalRunner runner;
  ScopedModalRunner scoped(runner);

  SecuritySet page(settings_);
  page.Load();
  // Changes the box on the page but not the setting, which would need Save.
  page.AskShutdown()->click();
  EXPECT_EQ(page.Check(false), false);  // no password yet
  // Queued before the click, because the modal run takes its script as soon as the window is
  // shown. The current box is left empty to match the missing password.
  runner.Queue([](QDialog& host) {
    host.findChild<QLineEdit*>("NewPass")->setText("n3w");
    host.findChild<QLineEdit*>("RetypePass")->setText("n3w");
    host.findChild<QPushButton*>("OKButton")->click();
  });
  // Returns after the script has pressed OK and the window is closed, so the results can be read
  // straight away.
  page.ChangePassButton()->click();
  InstallSettingsHostFactory(previous);

  EXPECT_EQ(runner.shown, std::vector<std::string>{"Settings page SecurityPasswordSet refused without a display"});
  EXPECT_EQ(settings_.SecurityPassword, "n3w");
  // The main settings window may still be cancelled: the guards keep their stored values.
  EXPECT_FALSE(settings_.SecurityAskShutDown);
  // The same page now passes without being loaded again.
  EXPECT_EQ(page.Check(false), true);
  // A second Settings object reads the profile from disk, which proves that the password was
  // written and not just kept in memory.
  Settings stored({.folders = &folders});
  stored.CurrentProfile = "Front door";
  stored.ReadProfile();
  EXPECT_EQ(stored.SecurityPassword, "n3w");
}

}  // namespace
}  // namespace vorlane::testing
