// The e-mail, FTP and execute pages and the alerts window, offscreen: loading and saving, the
// dial-up routing of the rate limits, the checks, the enabling rules and the events they raise.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include <utility>
#include <vector>

#include "app/engine/detection/triggers.h"
#include "app/engine/macros.h"
#include "app/engine/seams/alert_jobs.h"
#include "app/settings/settings.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "app/ui/services/file_dialogs.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/pages/alert_page_parts.h"
#include "app/ui/pages/alert_window.h"
#include "app/ui/pages/email_page.h"
#include "app/ui/pages/execute_page.h"
#include "app/ui/pages/ftp_page.h"
#include "app/ui/pages/page_layout.h"
#include "app/ui/pages/settings_form.h"
#include "app/ui/pages/settings_pages.h"
#include "app/ui/pages/tests/page_fakes.h"
#include "platform/core/errors.h"
#include "platform/net/dialer/dialer.h"
#include "app/ui/pages/tests/page_round_trip.h"

namespace vorlane::testing {
namespace {

using Events = std::vector<std::pair<std::string, bool>>;

// Counts forced uploads; answers what it is told.
class CountingAlertJobs final : public AlertJobs {
 public:
  void PlayAudioAlarm() override {}
  void DialUpAndAlert() override {}
  bool RunProgramAlert(bool) override { return true; }
  bool SendEmailAlert(bool) override { return true; }
  // Only forced calls are counted, so a page test that forgot to force its upload would leave the
  // counter where it was. The result is set by the test beforehand.
  bool UploadImages(bool force) override {
    forcedUploads += force ? 1 : 0;
    return uploadResult;
  }
  int forcedUploads = 0;
  bool uploadResult = true;
};

class AlertPagesTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    folders_ = Folders::Of(folder_);
    folders_.TemplatesFolder = folder_ + "Templates/";
    folders_.StillsFolder = folder_ + "Stills/";
    settings_.SetServices({.clock = &clock_, .folders = &folders_});
    settings_.DetectionMode = 2;
    InstallMacroSources({.settings = &settings_, .clock = &clock_});
  }
  void TearDown() override {
    // The sources were installed globally with pointers to settings_ and clock_, so they are
    // withdrawn before the fixture's members end.
    InstallMacroSources({});
    ProgramFolderTest::TearDown();
  }

  PageServices Services() {
    // Here the jobs are the counting fake, so no page test in this file reaches a network. The
    // pages get pointers, which means that values a test changes in settings_ later are seen by
    // pages already open.
    return PageServices{.settings = &settings_, .engine = &engine_, .triggers = &triggers_, .dialer = &dialer_,
                        .alerts = &jobs_};
  }
  // The page, loaded, with its events recorded.
  template <typename Page>
  std::unique_ptr<Page> Loaded() {
    auto page = std::make_unique<Page>(Services());
    // Connected before Load, because loading already raises events: a disabled page reports
    // {"test", false} at that point, and the tests check for it.
    page->SetState = [this](const std::string& item, bool state) { events_.emplace_back(item, state); };
    page->Load();
    return page;
  }
  // Copies out the text of each message shown so far, oldest first. The list grows over a whole
  // test, so callers look at the last entry or compare sizes.
  std::vector<std::string> Prompts() const {
    std::vector<std::string> prompts;
    for (const MessageRequest& request : boxes_.Requests()) prompts.push_back(request.prompt);
    return prompts;
  }

  Folders folders_;
  Settings settings_;
  Triggers triggers_{clock_};
  std::vector<std::string> engineLog_;
  RecordingPageEngine engine_{engineLog_};
  FakeDialer dialer_;
  CountingAlertJobs jobs_;
  Events events_;
};

// Every text a widget shows or tells, but the text of password boxes.
std::vector<std::string> VisibleTexts(QWidget& page) {
  // Collects tooltips as well as texts, since a secret could surface in either. Widgets with an
  // empty tooltip add an empty string, which does no harm to a search.
  std::vector<std::string> texts;
  for (QWidget* widget : page.findChildren<QWidget*>()) {
    texts.push_back(widget->toolTip().toStdString());
    if (auto* box = qobject_cast<QLineEdit*>(widget); box != nullptr && box->echoMode() != QLineEdit::Password) {
      texts.push_back(box->text().toStdString());
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) texts.push_back(label->text().toStdString());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts.push_back(button->text().toStdString());
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) texts.push_back(edit->toPlainText().toStdString());
  }
  return texts;
}

TEST_F(AlertPagesTest, IntervalsShowTheirLargestUnitAndSaveInSeconds) {
  // A unit is chosen only when it divides the seconds evenly. 7200 gives 2 hours; 5400 is one and
  // a half hours and so stays 90 minutes; 3601 fits neither and stays in seconds. Zero is shown as
  // 0 seconds.
  struct Row {
    int32_t stored;
    int32_t number;
    const char* unit;
  } rows[] = {{7200, 2, "Hours"}, {90, 90, "Seconds"}, {0, 0, "Seconds"}, {5400, 90, "Minutes"}, {3601, 3601, "Seconds"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored);
    // In this mode the pages show their interval panel, the one that holds the boxes under test.
    settings_.DetectionMode = 1;
    settings_.EmailInterval = row.stored;
    settings_.FTPInterval = row.stored;
    auto email = Loaded<EmailSet>();
    auto ftp = Loaded<FTPSet>();
    EXPECT_EQ(email->Delay()->Value(), row.number);
    EXPECT_EQ(email->DelayInterval()->currentText().toStdString(), row.unit);
    EXPECT_EQ(ftp->Delay()->Value(), row.number);
    EXPECT_EQ(ftp->DelayInterval()->currentText().toStdString(), row.unit);
  }
  auto email = Loaded<EmailSet>();
  // Index 1 is minutes, so 90 is stored as 90 * 60 = 5400 seconds.
  email->DelayInterval()->setCurrentIndex(1);
  email->Delay()->SetValue(90);
  email->Save();
  EXPECT_EQ(settings_.EmailInterval, 5400);
  // Hours hold the number to what still fits a Long in seconds.
  email->DelayInterval()->setCurrentIndex(2);
  email->Delay()->SetValue(2147483647);
  email->Save();
  // 2147483647 / 3600 is 596523 and a remainder, so the box stops at 596523 hours. That is
  // 2147482800 seconds, while one hour more would overflow the 32-bit setting.
  EXPECT_EQ(settings_.EmailInterval, 596523 * 3600);
}

// Both flags can be false in stored settings, but the page has to select one route. It picks the
// second radio button, and saving then writes that choice back, so the settings leave the
// undecided state.
TEST_F(AlertPagesTest, EmailWithNeitherRouteStoredChoosesDirectToServer) {
  settings_.EmailUseOutlook = false;
  settings_.EmailUseSMTP = false;
  auto page = Loaded<EmailSet>();
  EXPECT_FALSE(page->EmailUse(0)->isChecked());
  EXPECT_TRUE(page->EmailUse(1)->isChecked());
  EXPECT_EQ(page->EmailUse(0)->text().toStdString(), "Use the system's &mail program (sendmail)");
  page->Save();
  EXPECT_TRUE(settings_.EmailUseSMTP);
  EXPECT_FALSE(settings_.EmailUseOutlook);
}

TEST_F(AlertPagesTest, WithDialUpTheRateBoxesEditTheDialUpLimits) {
  // With this switch on, the rate boxes of both pages stand for one shared set of dial-up limits.
  // The values for the pages' own limits differ from the dial-up ones, so a box that reads the
  // wrong source shows up.
  settings_.ConnectUseDialUp = true;
  settings_.ConnectDialUpBuffer = 900;
  settings_.ConnectDialUpTriggerEvents = 7;
  settings_.ConnectDialUpTriggerDelay = 20;
  settings_.ConnectDialUpInterval = 7200;
  settings_.EmailBuffer = settings_.FTPBuffer = 300;
  settings_.EmailTriggerEvents = settings_.FTPTriggerEvents = 5;
  settings_.EmailTriggerDelay = settings_.FTPTriggerDelay = 10;
  settings_.EmailInterval = settings_.FTPInterval = 60;
  // A full copy, so that the check can prove afterwards that the pages' own eight limits were not
  // touched by saving.
  const Settings before = settings_;
  // Generic, so the same steps run on both pages. It asks for accessors under the names FTPSet
  // uses, which is why the e-mail page needs the small adapter below.
  auto check = [&](auto& page) {
    EXPECT_EQ(page.BufferBox()->Value(), 900);
    EXPECT_EQ(page.TriggerOnBox()->Value(), 7);
    EXPECT_EQ(page.TriggerDelayBox()->Value(), 20);
    // 7200 seconds appear as 2 hours. The box is not edited, so saving has to turn it back into
    // the same 7200.
    EXPECT_EQ(page.Delay()->Value(), 2);
    page.BufferBox()->SetValue(45);
    page.TriggerOnBox()->SetValue(3);
    page.TriggerDelayBox()->SetValue(15);
    page.Save();
    EXPECT_EQ(settings_.ConnectDialUpBuffer, 45);
    EXPECT_EQ(settings_.ConnectDialUpTriggerEvents, 3);
    EXPECT_EQ(settings_.ConnectDialUpTriggerDelay, 15);
    EXPECT_EQ(settings_.ConnectDialUpInterval, 7200);
    // Saving must reach the live trigger as well as the setting, otherwise new limits would wait
    // until the triggers are set up again.
    EXPECT_EQ(triggers_.DialUpTrigger.Buffer(), 45);
    EXPECT_EQ(triggers_.DialUpTrigger.TriggerEvents(), 3);
    EXPECT_EQ(triggers_.DialUpTrigger.TriggerDelay(), 15);
    for (const auto& [mine, kept] : {std::pair{settings_.EmailBuffer, before.EmailBuffer},
                                     {settings_.EmailTriggerEvents, before.EmailTriggerEvents},
                                     {settings_.EmailTriggerDelay, before.EmailTriggerDelay},
                                     {settings_.EmailInterval, before.EmailInterval},
                                     {settings_.FTPBuffer, before.FTPBuffer},
                                     {settings_.FTPTriggerEvents, before.FTPTriggerEvents},
                                     {settings_.FTPTriggerDelay, before.FTPTriggerDelay},
                                     {settings_.FTPInterval, before.FTPInterval}}) {
      EXPECT_EQ(mine, kept);
    }
  };
  // Gives EmailSet the accessor names that check expects: its BufferTime, TriggerOn and
  // TriggerDelay answer as BufferBox, TriggerOnBox and TriggerDelayBox. It holds a reference, so
  // the page must outlive it.
  struct EmailBoxes {
    EmailSet& page;
    NumberBox* BufferBox() { return page.BufferTime(); }
    NumberBox* TriggerOnBox() { return page.TriggerOn(); }
    NumberBox* TriggerDelayBox() { return page.TriggerDelay(); }
    NumberBox* Delay() { return page.Delay(); }
    void Save() { page.Save(); }
  };
  auto email = Loaded<EmailSet>();
  EmailBoxes boxes{*email};
  {
    SCOPED_TRACE("email");
    check(boxes);
  }
  // Taken after the e-mail page has saved, so the comparison at the end covers the FTP page's
  // save.
  const int32_t emailEvents = triggers_.EmailTrigger.TriggerEvents();
  // The first check saved 45, 3 and 15 over these limits, so they are put back before the FTP page
  // loads and is held to the same starting numbers.
  settings_.ConnectDialUpBuffer = 900;
  settings_.ConnectDialUpTriggerEvents = 7;
  settings_.ConnectDialUpTriggerDelay = 20;
  auto ftp = Loaded<FTPSet>();
  {
    SCOPED_TRACE("ftp");
    check(*ftp);
  }
  EXPECT_EQ(triggers_.EmailTrigger.TriggerEvents(), emailEvents);
}

// The counterpart of the dial-up test: with dial-up left off, each page writes its own settings
// and its own trigger. The values include edges, a buffer of 0 and a trigger count of 1000.
TEST_F(AlertPagesTest, WithoutDialUpSaveWritesTheJobsOwnTriggers) {
  auto email = Loaded<EmailSet>();
  email->TriggerOn()->SetValue(1000);
  email->TriggerDelay()->SetValue(30);
  email->BufferTime()->SetValue(0);
  email->Save();
  EXPECT_EQ(settings_.EmailTriggerEvents, 1000);
  EXPECT_EQ(triggers_.EmailTrigger.TriggerEvents(), 1000);
  EXPECT_EQ(triggers_.EmailTrigger.TriggerDelay(), 30);
  EXPECT_EQ(triggers_.EmailTrigger.Buffer(), 0);
  // The boxes hold the count to what the trigger takes.
  email->TriggerOn()->SetValue(5000);
  EXPECT_EQ(email->TriggerOn()->Value(), 1000);
  email->TriggerOn()->SetValue(0);
  // The count is held to 1 to 1000 while it is set, so 5000 becomes 1000 and 0 becomes 1 before
  // Save sees them.
  EXPECT_EQ(email->TriggerOn()->Value(), 1);

  auto ftp = Loaded<FTPSet>();
  ftp->TriggerOnBox()->SetValue(4);
  ftp->BufferBox()->SetValue(12);
  ftp->Save();
  EXPECT_EQ(triggers_.FTPTrigger.TriggerEvents(), 4);
  EXPECT_EQ(triggers_.FTPTrigger.Buffer(), 12);
  EXPECT_EQ(settings_.FTPBuffer, 12);
}

TEST_F(AlertPagesTest, EmailCheckNamesTheBoxAtFault) {
  struct Row {
    const char* name;
    std::string to;
    bool systemMail;
    std::string server;
    std::string from;
    bool login;
    std::string user;
    const char* message;  // nullptr: passes
    // A pointer to the getter of the control that must get the focus, null in rows that pass. It
    // is called on the page made for that row, since each row builds a new one.
    QLineEdit* (EmailSet::*focus)() const;
  } rows[] = {
      {"no at sign", "guard.example.org", false, "mail", "a@b", false, "", kNeedRecipientMessage, &EmailSet::EmailTo},
      {"at sign first", "@ab", false, "mail", "a@b", false, "", kNeedRecipientMessage, &EmailSet::EmailTo},
      {"three characters", "a@b", false, "mail", "a@b", false, "", nullptr, nullptr},
      {"a list", "a@b.org, c@d.org", false, "mail", "a@b", false, "", nullptr, nullptr},
      {"no server", "a@b", false, "", "a@b", false, "", kNeedMailServerMessage, &EmailSet::EmailServer},
      {"no sender", "a@b", false, "mail", "ab", false, "", kNeedSenderMessage, &EmailSet::EmailServerWhoFrom},
      {"log-in without user", "a@b", false, "mail", "a@b", true, "", kNeedMailUserMessage,
       &EmailSet::EmailServerLoginName},
      {"log-in with an empty password", "a@b", false, "mail", "a@b", true, "cam", nullptr, nullptr},
      {"sendmail skips the server", "a@b", true, "", "", true, "", nullptr, nullptr},
  };
  // The check applies to an enabled e-mail only, so without this line the failing rows would pass
  // too.
  settings_.EmailEnabled = true;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto page = Loaded<EmailSet>();
    page->show();
    page->activateWindow();
    page->EmailTo()->setText(QString::fromStdString(row.to));
    page->EmailUse(row.systemMail ? 0 : 1)->click();
    page->EmailServer()->setText(QString::fromStdString(row.server));
    page->EmailServerWhoFrom()->setText(QString::fromStdString(row.from));
    // A click toggles the box, so it is clicked only when its state differs from the row. Setting
    // the state by a click also runs the page's enabling rules as a user's click would.
    if (page->EmailServerLogin()->isChecked() != row.login) page->EmailServerLogin()->click();
    page->EmailServerLoginName()->setText(QString::fromStdString(row.user));
    // Kept empty in all rows: an empty password is accepted, and only a missing user name stops a
    // log-in.
    page->EmailServerLoginPass()->clear();
    // The requests pile up over the rows, so the number before the check is kept. A failing check
    // must add exactly one message and a passing one none.
    const size_t shown = boxes_.Requests().size();
    EXPECT_EQ(page->Check(false), row.message == nullptr);
    if (row.message == nullptr) {
      EXPECT_EQ(boxes_.Requests().size(), shown);
      continue;
    }
    ASSERT_EQ(boxes_.Requests().size(), shown + 1);
    EXPECT_EQ(boxes_.Requests().back().prompt, row.message);
    // Naming the fault is half of the check's work; the caret must also land in the box that the
    // message is about.
    EXPECT_EQ(page->focusWidget(), (page.get()->*row.focus)());
  }
  // A disabled e-mail is not checked.
  settings_.EmailEnabled = false;
  auto page = Loaded<EmailSet>();
  page->EmailTo()->clear();
  EXPECT_EQ(page->Check(false), true);
}

TEST_F(AlertPagesTest, EmailEnablingFollowsEveryClick) {
  settings_.EmailEnabled = false;
  settings_.EmailUseOutlook = false;
  settings_.EmailServerAuth = false;
  settings_.EmailAttachImages = true;
  settings_.DetectionMode = 1;
  auto page = Loaded<EmailSet>();
  // Loading raises a single event, which switches the host's Test button off because e-mail is
  // disabled.
  EXPECT_EQ(events_, (Events{{"test", false}}));
  EXPECT_FALSE(page->EmailTo()->isEnabled());
  EXPECT_FALSE(page->EmailServer()->isEnabled());
  EXPECT_FALSE(page->AttachLastImages()->isEnabled());
  EXPECT_TRUE(page->Delay()->isEnabled());  // the interval stays enabled
  EXPECT_TRUE(page->DelayInterval()->isEnabled());

  page->Email()->click();
  EXPECT_EQ(events_.back(), std::make_pair(std::string("test"), true));
  EXPECT_TRUE(page->EmailTo()->isEnabled());
  EXPECT_TRUE(page->EmailMessage()->isEnabled());
  EXPECT_TRUE(page->EmailServer()->isEnabled());
  EXPECT_TRUE(page->EmailServerLogin()->isEnabled());
  // The name box depends on three things at once: e-mail on, the direct route chosen and log-in
  // ticked. The clicks that follow change one of them at a time.
  EXPECT_FALSE(page->EmailServerLoginName()->isEnabled());
  EXPECT_TRUE(page->AttachLastImages()->isEnabled());

  page->EmailServerLogin()->click();
  EXPECT_TRUE(page->EmailServerLoginName()->isEnabled());
  EXPECT_TRUE(page->EmailServerLoginPass()->isEnabled());
  // The system's mail program needs no server, so the server group goes grey while the log-in tick
  // stays. Going back to the direct route therefore enables the name box again without another
  // click.
  page->EmailUse(0)->click();
  EXPECT_FALSE(page->EmailServer()->isEnabled());
  EXPECT_FALSE(page->EmailServerLogin()->isEnabled());
  EXPECT_FALSE(page->EmailServerLoginName()->isEnabled());
  page->EmailUse(1)->click();
  EXPECT_TRUE(page->EmailServerLoginName()->isEnabled());
  page->AttachImages()->click();
  EXPECT_FALSE(page->AttachLastImages()->isEnabled());
  page->Email()->click();
  EXPECT_EQ(events_.back(), std::make_pair(std::string("test"), false));
  EXPECT_FALSE(page->EmailServerLoginName()->isEnabled());
  EXPECT_FALSE(page->EmailUse(1)->isEnabled());
  EXPECT_TRUE(page->Delay()->isEnabled());

  // The message box takes Enter while it has the focus.
  page->show();
  page->activateWindow();
  // Focus events reach a widget only in an active window, and offscreen nobody activates it, so
  // the test does it itself.
  QApplication::setActiveWindow(page.get());
  page->Email()->click();
  // Drops the events of the clicks above, so that the comparison sees those of the focus changes
  // alone.
  events_.clear();
  page->EmailMessage()->setFocus();
  QCoreApplication::processEvents();
  page->EmailSubject()->setFocus();
  QCoreApplication::processEvents();
  // While the message box has the focus the host's default button must be off, or Enter would
  // press OK instead of starting a new line. Leaving the box turns it on again.
  EXPECT_EQ(events_, (Events{{"default", false}, {"default", true}}));
}

TEST_F(AlertPagesTest, EmailPanelsFollowTheMode) {
  for (int32_t mode : {0, 1, 2}) {
    settings_.DetectionMode = mode;
    auto page = Loaded<EmailSet>();
    // isVisibleTo tells whether the panel would show if the page were shown, so the page can stay
    // hidden. Mode 2 gets the trigger panel and the other two modes the interval panel, never
    // both.
    EXPECT_EQ(page->TriggerPanel()->isVisibleTo(page.get()), mode == 2) << mode;
    EXPECT_EQ(page->IntervalPanel()->isVisibleTo(page.get()), mode != 2) << mode;
  }
}

TEST_F(AlertPagesTest, NoTextButThePasswordBoxesHoldsThePassword) {
  settings_.EmailEnabled = settings_.FTPEnabled = true;
  settings_.EmailServerAuth = true;
  // Both passwords contain "Secret", so one search word covers both pages, and their differing
  // ends show whether each page saved its own.
  settings_.EmailServerPassword = "mail-Secret-7";
  settings_.FTPPassword = "ftp-Secret-8";
  auto email = Loaded<EmailSet>();
  auto ftp = Loaded<FTPSet>();
  EXPECT_EQ(email->EmailServerLoginPass()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(ftp->PasswordBox()->echoMode(), QLineEdit::Password);
  // displayText is what the box paints, so it has to be the mask and not the password.
  EXPECT_EQ(email->EmailServerLoginPass()->displayText().toStdString().find("Secret"), std::string::npos);
  for (QWidget* page : {static_cast<QWidget*>(email.get()), static_cast<QWidget*>(ftp.get())}) {
    for (const std::string& text : VisibleTexts(*page)) {
      EXPECT_EQ(text.find("Secret"), std::string::npos) << text;
    }
  }
  // Saving must take the real text of the box; if it stored the mask, the passwords would be lost
  // on the first OK.
  email->Save();
  ftp->Save();
  EXPECT_EQ(settings_.EmailServerPassword, "mail-Secret-7");
  EXPECT_EQ(settings_.FTPPassword, "ftp-Secret-8");
}

TEST_F(AlertPagesTest, FTPPageSavesEveryFieldItLoaded) {
  MakePath(folders_.TemplatesFolder);
  // The template list is filled from this folder, and a stored name without a file is saved as
  // empty. "list.html" must exist here or FTPTemplate could not come back.
  for (const char* name : {"Default.htm", "list.html"}) WriteFileBytes(folders_.TemplatesFolder + name, Bytes{'x'});
  ExpectEveryFieldComesBack(settings_,
                            {{"FTPEnabled", true},
                             {"FTPServer", std::string("ftp.cam.test")},
                             {"FTPUser", std::string("uploader")},
                             {"FTPPassword", std::string("ftp-pass")},
                             {"FTPProxyEnabled", false},
                             {"FTPProxyServer", std::string("proxy.cam.test")},
                             {"FTPProxyPort", int64_t{2121}},
                             {"FTPPassive", true},
                             {"FTPDirectory", std::string("up/cam/")},
                             {"FTPTemplate", std::string("list.html")},
                             {"FTPFileName", std::string("live.jpg")},
                             {"FTPBuffer", int64_t{45}},
                             {"FTPTriggerEvents", int64_t{7}},
                             {"FTPTriggerDelay", int64_t{12}},
                             {"FTPInterval", int64_t{5400}},
                             {"FTPUseTemp", false},
                             {"FTPMaxImages", int64_t{33}},
                             {"FTPUploadAll", true},
                             {"FTPHistory", false}},
                            [&](const std::function<void()>& changeBehindThePage) {
                              auto page = Loaded<FTPSet>();
                              // Runs between loading and saving, so what the settings hold
                              // afterwards has to come from the page's controls. A field that the
                              // page forgets to save would keep the changed value.
                              changeBehindThePage();
                              page->Save();
                            });
}

TEST_F(AlertPagesTest, EmailAndExecutePagesSaveEveryFieldTheyLoaded) {
  // The two routes exclude each other, so one pass cannot have both flags true. Two passes let
  // each route be the stored one once.
  for (const bool systemMail : {true, false}) {
    SCOPED_TRACE(systemMail ? "system mail program" : "direct to the server");
    ExpectEveryFieldComesBack(settings_,
                              {{"EmailEnabled", true},
                               {"EmailMessageTo", std::string("guard@cam.test")},
                               {"EmailMessageSubject", std::string("Motion at the gate")},
                               {"EmailMessageBody", std::string("Line one\nline two")},
                               {"EmailUseOutlook", systemMail, true},
                               {"EmailUseSMTP", !systemMail, true},
                               {"EmailServerName", std::string("smtp.cam.test")},
                               {"EmailServerFrom", std::string("camera@cam.test")},
                               {"EmailServerAuth", false},
                               {"EmailServerUsername", std::string("mailer")},
                               {"EmailServerPassword", std::string("mail-pass")},
                               {"EmailAttachImages", true},
                               {"EmailAttachImagesAmount", int64_t{6}},
                               {"EmailBuffer", int64_t{240}},
                               {"EmailTriggerEvents", int64_t{8}},
                               {"EmailTriggerDelay", int64_t{25}},
                               {"EmailInterval", int64_t{1800}}},
                              [&](const std::function<void()>& changeBehindThePage) {
                                auto page = Loaded<EmailSet>();
                                changeBehindThePage();
                                page->Save();
                              });
  }
  ExpectEveryFieldComesBack(settings_,
                            {{"ExecuteEnabled", true},
                             {"ExecuteString", std::string("/usr/local/bin/alarm --loud")},
                             {"ExecuteBuffer", int64_t{90}},
                             {"ExecuteTriggerEvents", int64_t{3}},
                             {"ExecuteTriggerDelay", int64_t{14}}},
                            [&](const std::function<void()>& changeBehindThePage) {
                              auto page = Loaded<ExecuteSet>();
                              changeBehindThePage();
                              page->Save();
                            });
}

TEST_F(AlertPagesTest, FTPFieldsByModeWithTheContainerTopAndPageHeight) {
  struct Row {
    int32_t mode;
    bool webcam;
    bool lists;
    bool triggers;
    int top;  // twips
  } rows[] = {{0, true, false, false, 3840}, {1, false, true, false, 4200}, {2, false, true, true, 4560}};
  // Each mode shows another set of fields above the container, so its top moves down with them:
  // 3840 twips for the webcam fields, 4200 for the lists and 4560 when the triggers are added.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    settings_.DetectionMode = row.mode;
    auto page = Loaded<FTPSet>();
    QWidget* p = page.get();
    EXPECT_EQ(page->FileName()->isVisibleTo(p), row.webcam);
    EXPECT_EQ(page->WebcamTemp()->isVisibleTo(p), row.webcam);
    EXPECT_EQ(page->TemplateList()->isVisibleTo(p), row.lists);
    EXPECT_EQ(page->TemplatePreviewButton()->isVisibleTo(p), row.lists);
    EXPECT_EQ(page->HTMLSettings()->isVisibleTo(p), row.lists);
    EXPECT_EQ(page->MaxImagesBox()->isVisibleTo(p), row.lists);
    EXPECT_EQ(page->UploadHistory()->isVisibleTo(p), row.lists);
    EXPECT_EQ(page->UploadTriggers()->isVisibleTo(p), row.triggers);
    // Panel 0 holds the trigger limits and panel 1 the interval, and just one of them is shown at
    // a time.
    EXPECT_EQ(page->Panel(0)->isVisibleTo(p), row.triggers);
    EXPECT_EQ(page->Panel(1)->isVisibleTo(p), !row.triggers);
    // The container sits at its top, 360 twips higher than the panel it shows, which lies inside
    // it; the page ends with the container and keeps its width.
    const QWidget* container = page->LowerContainer();
    const QWidget* shown = page->Panel(row.triggers ? 0 : 1);
    EXPECT_EQ(container->y(), Px(row.top));
    // The container needs room for the 360 twips that lie between its own top and the panel's, so
    // it is taller than the panel by that amount.
    EXPECT_EQ(container->height(), shown->height() + Px(360));
    EXPECT_TRUE(container->rect().contains(shown->geometry())) << shown->y() << "+" << shown->height();
    EXPECT_EQ(page->height(), container->y() + container->height());
    EXPECT_EQ(page->width(), Px(6615));
    // No control shown above the container reaches into it.
    for (QWidget* control : p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (control == container || !control->isVisibleTo(p)) continue;
      // bottom() is y + height - 1, so a control that ends right where the container begins
      // passes.
      EXPECT_LE(control->geometry().bottom(), container->y()) << control->objectName().toStdString();
    }
  }
}

TEST_F(AlertPagesTest, FTPDirectoryIsSavedWithForwardSlashes) {
  // The saved form uses forward slashes and ends in one, so a file name can be appended directly.
  // An empty entry stays empty, since a lone slash would mean the server's root, and an existing
  // closing slash is not doubled.
  const std::pair<const char*, const char*> rows[] = {
      {"upload\\cam", "upload/cam/"}, {"", ""}, {"/srv/cam/", "/srv/cam/"}, {"a\\b\\", "a/b/"}};
  for (const auto& [typed, saved] : rows) {
    auto page = Loaded<FTPSet>();
    page->PathBox()->setText(typed);
    page->Save();
    EXPECT_EQ(settings_.FTPDirectory, saved) << typed;
  }
}

TEST_F(AlertPagesTest, FTPTemplateSelectionIsExactAndAVanishedOneSavesEmpty) {
  MakePath(folders_.TemplatesFolder);
  for (const char* name : {"Default.htm", "list.html", "notes.txt"}) {
    WriteFileBytes(folders_.TemplatesFolder + name, Bytes{'x'});
  }
  // The position in the list of two templates, or -1 for no selection. "notes.txt" is not offered,
  // and "default.htm" finds nothing because the comparison respects case, as file names do on
  // Linux.
  const std::pair<const char*, int> rows[] = {{"list.html", 1}, {"Default.htm", 0}, {"default.htm", -1}, {"gone.htm", -1}};
  for (const auto& [stored, index] : rows) {
    SCOPED_TRACE(stored);
    settings_.FTPTemplate = stored;
    auto page = Loaded<FTPSet>();
    EXPECT_EQ(page->TemplateList()->count(), 2);
    EXPECT_EQ(page->TemplateList()->currentIndex(), index);
    page->Save();
    // With no selection the setting is emptied on saving, so the name of a template that is gone
    // does not stay behind.
    EXPECT_EQ(settings_.FTPTemplate, index < 0 ? std::string() : std::string(stored));
  }
}

TEST_F(AlertPagesTest, FTPCheckAndTheEnablingRules) {
  settings_.FTPEnabled = false;
  settings_.FTPServer = "";
  auto page = Loaded<FTPSet>();
  EXPECT_EQ(events_, (Events{{"test", false}}));
  EXPECT_FALSE(page->ServerBox()->isEnabled());
  EXPECT_FALSE(page->Delay()->isEnabled());
  // The server is empty, yet the check passes, because a disabled upload needs no server. Saving
  // must not invent one either.
  EXPECT_EQ(page->Check(false), true);
  page->Save();
  EXPECT_EQ(settings_.FTPServer, "");

  page->FTPWebEnabled()->click();
  EXPECT_EQ(events_.back(), std::make_pair(std::string("test"), true));
  EXPECT_TRUE(page->ServerBox()->isEnabled());
  EXPECT_TRUE(page->TriggerOnBox()->isEnabled());
  // The proxy boxes need both switches, the upload's and the proxy's own, so enabling the upload
  // alone leaves them grey.
  EXPECT_FALSE(page->ProxyBox()->isEnabled());
  page->EnableProxy()->click();
  EXPECT_TRUE(page->ProxyBox()->isEnabled());
  EXPECT_TRUE(page->ProxyPortBox()->isEnabled());

  page->show();
  page->activateWindow();
  // Server and proxy are both missing here. The check stops at the first fault, so the server is
  // named now and the proxy only after the server is filled in.
  EXPECT_EQ(page->Check(false), false);
  EXPECT_EQ(boxes_.Requests().back().prompt, kNeedFTPServerMessage);
  EXPECT_EQ(page->focusWidget(), page->ServerBox());
  page->ServerBox()->setText("127.0.0.1");
  EXPECT_EQ(page->Check(false), false);
  EXPECT_EQ(boxes_.Requests().back().prompt, kNeedFTPProxyMessage);
  EXPECT_EQ(page->focusWidget(), page->ProxyBox());
  page->EnableProxy()->click();
  EXPECT_EQ(page->Check(false), true);

  page->FTPWebEnabled()->click();
  // The proxy was switched off three lines earlier; turning the upload off has to disable the
  // proxy's check box as well.
  EXPECT_FALSE(page->ProxyBox()->isEnabled());
  EXPECT_FALSE(page->EnableProxy()->isEnabled());
  EXPECT_EQ(page->ProxyPortBox()->Min(), 1);
  EXPECT_EQ(page->ProxyPortBox()->Max(), 65535);
}

TEST_F(AlertPagesTest, FTPTestSavesUploadsForcedAndReportsWithTheFormDisabled) {
  settings_.FTPEnabled = true;
  settings_.FTPServer = "old";
  auto page = Loaded<FTPSet>();
  page->ServerBox()->setText("127.0.0.1:2121");
  // Loading has raised events of its own, and the comparison below is for the tests alone.
  events_.clear();
  struct Row {
    bool result;
    const char* message;
  } rows[] = {{true, "Upload successful"}, {false, "Error Uploading files"}};
  for (const Row& row : rows) {
    jobs_.uploadResult = row.result;
    page->Test();
    EXPECT_EQ(Prompts().back(), row.message);
  }
  // Two tests, each with a forced upload, so the trigger limits cannot hold a test back. The
  // second counts although its result was a failure.
  EXPECT_EQ(jobs_.forcedUploads, 2);
  EXPECT_EQ(settings_.FTPServer, "127.0.0.1:2121");
  // The host is disabled during the upload and enabled after it. The pair has to close after a
  // failure too, or the window would stay locked.
  EXPECT_EQ(events_, (Events{{"form", false}, {"form", true}, {"form", false}, {"form", true}}));

  // With dial-up, a dial that fails uploads nothing.
  settings_.ConnectUseDialUp = true;
  settings_.ConnectDialUpName = "ISP";
  dialer_.outcome = DialOutcome{.connected = false, .error = "no carrier"};
  page->Test();
  EXPECT_EQ(Prompts().back(), "Error making dial up connection");
  // The counter stays at 2: when the dial fails, the test ends before it asks for an upload.
  EXPECT_EQ(jobs_.forcedUploads, 2);
  dialer_.outcome = DialOutcome{.connected = true, .error = ""};
  jobs_.uploadResult = true;
  page->Test();
  EXPECT_EQ(Prompts().back(), "Upload successful");
  EXPECT_EQ(jobs_.forcedUploads, 3);
  // The two tests before the dial-up switch did not dial, so the count is one failed and one
  // successful dial. The fake's empty connection list shows that the successful one was hung up
  // again.
  EXPECT_EQ(dialer_.dials.load(), 2);
  EXPECT_TRUE(dialer_.connected.empty());
  EXPECT_EQ(events_.back(), std::make_pair(std::string("form"), true));
}

// Catches the URLs the desktop is asked to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> urls;
 public slots:
  // Called by name through Qt's meta-object system, so it must remain a slot named as in
  // setUrlHandler, and the class needs Q_OBJECT.
  void Open(const QUrl& url) { urls.push_back(url); }
};

TEST_F(AlertPagesTest, PreviewWritesTheExpandedTemplateAndTheFileGoesWithThePage) {
  MakePath(folders_.TemplatesFolder);
  const std::string text = "<h1>Preview</h1>\r\n[body]\r\n<img src=\"[Pic1]\">\r\n[foot]\r\n<p>end</p>\r\n";
  WriteFileBytes(folders_.TemplatesFolder + "Default.htm", Bytes(text.begin(), text.end()));
  settings_.FTPTemplate = "Default.htm";
  UrlCatcher catcher;
  // Takes over "file" URLs before the preview starts, so that no browser opens during the test and
  // the URL can be examined.
  QDesktopServices::setUrlHandler("file", &catcher, "Open");
  auto page = Loaded<FTPSet>();
  const std::string path = FTPSet::PreviewPath();
  EXPECT_EQ(path, folder_ + "templatepreview.htm");
  EXPECT_TRUE(page->TemplatePreview());
  // Released before the first ASSERT, which could leave the function while the handler still
  // pointed to the local catcher.
  QDesktopServices::unsetUrlHandler("file");
  ASSERT_EQ(catcher.urls.size(), 1u);
  EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), path);
  const std::string written = ReadText("templatepreview.htm");
  EXPECT_NE(written.find("<h1>Preview</h1>"), std::string::npos) << written;
  EXPECT_NE(written.find("<p>end</p>"), std::string::npos) << written;
  // The markers must be gone from the written page, while the plain text before [body] and after
  // [foot] is carried over.
  EXPECT_EQ(written.find("[Pic1]"), std::string::npos) << written;
  // The preview file belongs to the page and is deleted with it, so closing the settings window
  // leaves nothing in the program folder.
  page.reset();
  EXPECT_FALSE(FileExists(path));

  // A template that is gone ends the preview with a message and writes nothing.
  RemoveFile(folders_.TemplatesFolder + "Default.htm");
  WriteFileBytes(folders_.TemplatesFolder + "Other.htm", Bytes{'x'});
  settings_.FTPTemplate = "Other.htm";
  // The page loads while "Other.htm" still exists, so the template is in the list and selected.
  // The file is removed only then, which leads the preview to a selection without a file.
  page = Loaded<FTPSet>();
  RemoveFile(folders_.TemplatesFolder + "Other.htm");
  EXPECT_FALSE(page->TemplatePreview());
  EXPECT_FALSE(FileExists(path));
  EXPECT_NE(Prompts().back().find("Other.htm"), std::string::npos);
}

TEST_F(AlertPagesTest, ExecuteDisabledKeepsItsTextAndTestIsOff) {
  settings_.ExecuteEnabled = false;
  settings_.ExecuteString = "/usr/bin/logger motion";
  auto page = Loaded<ExecuteSet>();
  EXPECT_EQ(events_, (Events{{"test", false}}));
  EXPECT_FALSE(page->ExecuteBox()->isEnabled());
  EXPECT_FALSE(page->ExecuteBoxSelect()->isEnabled());
  // A disabled program keeps its command line through a save, so switching the alert on again
  // later does not need it typed anew.
  page->Save();
  EXPECT_EQ(settings_.ExecuteString, "/usr/bin/logger motion");
  page->EnableExecute()->click();
  EXPECT_EQ(events_.back(), std::make_pair(std::string("test"), true));
  EXPECT_TRUE(page->ExecuteBufferBox()->isEnabled());
  page->ExecuteTriggerOn()->SetValue(2);
  page->ExecuteBufferBox()->SetValue(60);
  page->Save();
  EXPECT_TRUE(settings_.ExecuteEnabled);
  EXPECT_EQ(triggers_.ExecuteTrigger.TriggerEvents(), 2);
  EXPECT_EQ(triggers_.ExecuteTrigger.Buffer(), 60);
}

// The program in the box does not exist while the stored one does. The failure has to come from
// the box's text, and neither the setting nor the log may change because of it.
TEST_F(AlertPagesTest, ExecuteTestOfAMissingProgramChangesNothing) {
  settings_.ExecuteEnabled = true;
  settings_.ExecuteString = "/bin/true";
  auto page = Loaded<ExecuteSet>();
  page->ExecuteBox()->setText(QString::fromStdString(folder_ + "no such program"));
  page->Test();
  EXPECT_EQ(Prompts(), std::vector<std::string>{"Error executing application"});
  EXPECT_EQ(settings_.ExecuteString, "/bin/true");
  EXPECT_EQ(ReadText(LogFileName(OleNow(clock_))), "<missing>");
}

TEST_F(AlertPagesTest, APickedProgramPathIsQuotedWhenItHoldsBlanks) {
  // A path with a blank is put in quotes so that it stays one word when the command line is split.
  // A quote inside the path is written as three quotes, so /tmp/say "hi" ends in four: three for
  // the last quote and one to close.
  const std::pair<std::string, std::string> rows[] = {
      {"/usr/bin/logger", "/usr/bin/logger"},
      {"/tmp/my tools/run me", "\"/tmp/my tools/run me\""},
      {"/tmp/say \"hi\"", "\"/tmp/say \"\"\"hi\"\"\"\""},
  };
  FakeFileDialogs dialogs;
  FileDialogs* previous = InstallFileDialogs(&dialogs);
  settings_.ExecuteEnabled = true;
  auto page = Loaded<ExecuteSet>();
  for (const auto& [picked, shown] : rows) {
    dialogs.QueueFile(FileDialogAnswer{.accepted = true, .files = {picked}, .filterIndex = 1});
    page->ExecuteBoxSelect()->click();
    EXPECT_EQ(page->ExecuteBox()->text().toStdString(), shown);
  }
  // Cancel keeps the text.
  page->ExecuteBoxSelect()->click();
  EXPECT_EQ(page->ExecuteBox()->text().toStdString(), rows[2].second);
  // The fake is local, so the previous dialogs are put back before the first ASSERT can end the
  // test.
  InstallFileDialogs(previous);
  ASSERT_FALSE(dialogs.Requests().empty());
  EXPECT_EQ(dialogs.Requests()[0].title, "Select the executable to run");
  ASSERT_EQ(dialogs.Requests()[0].filters.size(), 1u);
  EXPECT_EQ(dialogs.Requests()[0].filters[0].description, "All Files (*)");
  // The second dialog starts from the path picked by the first, taken from the text already in the
  // box.
  EXPECT_EQ(dialogs.Requests()[1].fileName, rows[0].first);
}

class AlertWindowTest : public AlertPagesTest {
 protected:
  void SetUp() override {
    AlertPagesTest::SetUp();
    // The hosts can only make pages that are registered, so this has to come before a test opens
    // one.
    RegisterBuiltInPages();
    previous_ = InstallSettingsHostFactory(&hosts_);
  }
  void TearDown() override {
    // Windows left open hold pointers to this fixture's settings, triggers and jobs, so they are
    // deleted here, before those members end. Deleting a settings window also drops its entry in
    // the list of open pages.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() == SettingsForm::kObjectName || window->objectName() == "AlertSet") delete window;
    }
    InstallSettingsHostFactory(previous_);
    AlertPagesTest::TearDown();
  }
  // Counts hidden windows as well, so a window that was merely hidden and then made a second time
  // would be noticed.
  static int Windows(const char* name) {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) count += window->objectName() == name ? 1 : 0;
    return count;
  }

  PageHostFactory hosts_{Services()};
  SettingsHostFactory* previous_ = nullptr;
};

TEST_F(AlertWindowTest, ButtonsFollowTheModeOnEveryShow) {
  // One row per detection mode, with the columns in the order of the buttons: e-mail, FTP, audio,
  // program. Mode 0 leaves only FTP, mode 1 adds e-mail, and mode 2 enables all four.
  const bool rows[3][4] = {{false, true, false, false}, {true, true, false, false}, {true, true, true, true}};
  AlertSet* window = nullptr;
  // Mode 0 comes twice, since going back from 2 shows that buttons are disabled again and not just
  // enabled. The mode is passed as a function, so each show reads the current value.
  for (int32_t mode : {0, 1, 2, 0}) {
    settings_.DetectionMode = mode;
    window = AlertSet::ShowAlertSet([this] { return settings_.DetectionMode; });
    for (int i = 0; i < 4; ++i) EXPECT_EQ(window->PageButton(i)->isEnabled(), rows[mode][i]) << mode << " " << i;
    window->hide();
  }
  EXPECT_EQ(window->windowTitle().toStdString(), "Vorlane - Alert Settings");
  // Four shows share one window, because hiding it does not end it.
  EXPECT_EQ(Windows("AlertSet"), 1);
}

TEST_F(AlertWindowTest, EachButtonOpensItsPageOnceAndEscapeLeavesThemOpen) {
  AlertSet* window = AlertSet::ShowAlertSet([] { return 2; });
  const char* pages[] = {"EmailSet", "FTPSet", "AudioSet", "ExecuteSet"};
  for (int i = 0; i < 4; ++i) {
    window->PageButton(i)->click();
    // The second click finds the page's entry and only activates that window, so four buttons
    // clicked twice give four windows.
    window->PageButton(i)->click();
    EXPECT_NE(OpenSettingsPage(pages[i]), nullptr) << pages[i];
  }
  EXPECT_EQ(Windows(SettingsForm::kObjectName), 4);
  UnregisterSettingsPage("AudioSet");
  // Deleting the window raises its destroyed signal, which removes the page's entry. The next
  // click therefore cannot activate an old window and has to ask the factory, which has no page
  // under that name now.
  delete OpenSettingsPage("AudioSet")->Window();
  window->PageButton(2)->click();  // logged, not raised
  EXPECT_EQ(OpenSettingsPage("AudioSet"), nullptr);

  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(window, &escape);
  // Closing only posts the deletion, and no event loop runs here to carry it out, so the posted
  // deletions are delivered by hand before the window is looked for.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(AlertSet::Instance(), nullptr);
  // Of the four page windows one was deleted above, and closing the alerts window must not take
  // the others with it.
  EXPECT_EQ(Windows(SettingsForm::kObjectName), 3);
  EXPECT_NE(OpenSettingsPage("EmailSet"), nullptr);
}

// A host whose page cannot be made; it goes with its window.
class BrokenHost final : public SettingsPageHost {
 public:
  // Meets the factory's rule that a host is owned by its window: when the window is destroyed, the
  // host deletes itself, so nobody else may delete it.
  BrokenHost() { QObject::connect(window_, &QObject::destroyed, [this] { delete this; }); }
  QObject* Window() override { return window_; }
  // Fails the way a host without a page does. ShowSettingsPage catches the error, forgets the
  // entry, posts the window's deletion and passes the error on to the button's handler.
  void Load(const std::string& page, int32_t) override { RaiseError(err::kCannotCreateObject, "No page " + page); }
  void Activate() override {}

 private:
  QObject* window_ = new QObject;
};

class BrokenHosts final : public SettingsHostFactory {
 public:
  SettingsPageHost* CreateHost(const std::string&) override { return new BrokenHost; }
};

TEST_F(AlertWindowTest, APageThatCannotOpenIsLoggedOnly) {
  BrokenHosts broken;
  InstallSettingsHostFactory(&broken);
  AlertSet* window = AlertSet::ShowAlertSet([] { return 2; });
  window->PageButton(3)->click();
  // Carries out the deletion that ShowSettingsPage posted for the failed window, which frees the
  // broken host too.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The error ends in the log under the name of the click handler. It must neither open a message
  // box nor close the alerts window.
  EXPECT_TRUE(boxes_.Requests().empty());
  EXPECT_NE(ReadText(LogFileName(OleNow(clock_))).find("PageButton_Click"), std::string::npos);
  EXPECT_TRUE(window->isVisible());
  // The broken factory is a local object, so the fixture's own one is installed again before it
  // ends.
  InstallSettingsHostFactory(&hosts_);
}

}  // namespace
}  // namespace vorlane::testing

#include "alert_pages_test.moc"
