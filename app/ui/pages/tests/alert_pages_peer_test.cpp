// The alert pages' tests against real peers on loopback: the e-mail page's test to aiosmtpd, the
// FTP page's test through the real upload job to pyftpdlib (and while a run is in progress), and
// the execute page starting a picked program whose path holds blanks.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <thread>

#include "app/alerts/alert_job_runner.h"
#include "app/engine/detection/triggers.h"
#include "app/engine/macros.h"
#include "app/settings/field_table.h"
#include "app/settings/settings.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "app/ui/services/file_dialogs.h"
#include "app/ui/pages/email_page.h"
#include "app/ui/pages/execute_page.h"
#include "app/ui/pages/ftp_page.h"
#include "app/ui/pages/settings_form.h"
#include "app/ui/pages/tests/page_fakes.h"
#include "tools/async_smtp.h"
#include "tools/ftp_interface.h"
#include "tools/tests/ftp_servers.h"
#include "tools/tests/peer_process.h"

namespace vorlane::testing {
namespace {

using namespace std::chrono_literals;
using namespace testpeers;

const std::string kUser = "camera";
const std::string kPassword = "s3cret";

// Joins the settings, the triggers and the recording engine to a real AlertJobRunner, so that a
// page's test runs the job code itself. Derived fixtures call this SetUp first and then change the
// defaults it has applied.
class AlertPagesPeerTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    folders_ = Folders::Of(folder_);
    folders_.TemplatesFolder = folder_ + "Templates/";
    folders_.StillsFolder = folder_ + "Stills/";
    settings_.SetServices({.clock = &clock_, .folders = &folders_});
    ComputedDefaults defaults;
    defaults.ProgramFolder = folder_;
    ApplyDefaults(settings_, defaults);
    // The [profile] macro expands to this name, which is why the tests look for "Front door" in a
    // mail and in a program's arguments.
    settings_.CurrentProfile = "Front door";
    settings_.DetectionMode = 2;
    InstallMacroSources({.settings = &settings_, .clock = &clock_});
    runner_ = std::make_unique<AlertJobRunner>(settings_, triggers_, AlertJobRunner::Services{});
    runner_->Attach(engine_.State(), engine_.RecentImages());
  }
  void TearDown() override {
    // The runner goes first because it works on settings_, triggers_ and the engine's state. The
    // macro sources are installed globally and point to members of this fixture, so they are
    // cleared before those members end.
    runner_.reset();
    InstallMacroSources({});
    ProgramFolderTest::TearDown();
  }

  PageServices Services() {
    return PageServices{.settings = &settings_, .engine = &engine_, .triggers = &triggers_, .alerts = runner_.get()};
  }
  // Writes a still and announces it to the engine's ring. The name may hold a day folder, as in
  // "261214/2612141030001.jpg", so the folder part is created first; the ring gets the name
  // relative to the stills folder. The order of calls is the order in the ring.
  std::string AddStill(const std::string& name) {
    const std::string path = folders_.StillsFolder + name;
    MakePath(path.substr(0, path.rfind('/')));
    const std::string content = "JPEG of " + name;
    WriteFileBytes(path, Bytes(content.begin(), content.end()));
    engine_.Ring().Add(name);
    return path;
  }
  std::string LastPrompt() const {
    return boxes_.Requests().empty() ? "<none>" : boxes_.Requests().back().prompt;
  }

  Folders folders_;
  Settings settings_;
  Triggers triggers_{clock_};
  std::vector<std::string> engineLog_;
  // Declared after engineLog_, since members are built in order of declaration and the engine is
  // given that log.
  RecordingPageEngine engine_{engineLog_};
  std::unique_ptr<AlertJobRunner> runner_;
};

class EmailPagePeerTest : public AlertPagesPeerTest {
 protected:
  void SetUp() override {
    AlertPagesPeerTest::SetUp();
    RegisterAsyncSMTP();
    maildir_ = folder_ + "Maildir";
    // A port picked at run time keeps test runs from colliding; the same number goes to the peer
    // and, after the colon, into EmailServerName.
    const uint16_t port = FreeLoopbackPort();
    peer_ = std::make_unique<PeerProcess>(std::vector<std::string>{
        kSystemPython, SourceFile("tools/tests/peers/smtp_peer.py"), "--port", std::to_string(port), "--maildir",
        maildir_, "--user", kUser, "--password", kPassword});
    ASSERT_TRUE(peer_->WaitForPort(port)) << "aiosmtpd did not start";
    settings_.EmailEnabled = true;
    settings_.EmailUseSMTP = true;
    settings_.EmailServerName = "127.0.0.1:" + std::to_string(port);
    settings_.EmailServerFrom = "camera@example.org";
    settings_.EmailServerAuth = true;
    settings_.EmailServerUsername = kUser;
    settings_.EmailServerPassword = kPassword;
    settings_.EmailMessageTo = "guard@example.org;";
    settings_.EmailMessageSubject = "Saved subject";
    settings_.EmailMessageBody = "Camera [profile] saw motion.";
    settings_.EmailAttachImages = true;
    settings_.EmailAttachImagesAmount = 2;
  }

  // The checker turns the maildir into lines such as "messages: 1". If it fails, the fallback text
  // would satisfy a check that something is absent, so such checks need a positive one on the same
  // text beside them.
  std::string Stored() {
    return RunForOutput({kSystemPython, SourceFile("tools/tests/peers/check_mail.py"), maildir_})
        .value_or("<checker failed>");
  }

  // Opens the page in its host, edits the subject, presses Test and returns whether the host was
  // disabled while the mail went out.
  bool TestFromHost(const std::string& subject, const std::string& password) {
    SettingsForm host(Services());
    host.Load("EmailSet", 0);
    host.findChild<QLineEdit*>("EmailSubject")->setText(QString::fromStdString(subject));
    host.findChild<QLineEdit*>("EmailServerLoginPass")->setText(QString::fromStdString(password));
    bool disabledMeanwhile = false;
    // The timer can fire only while click() runs an event loop inside the page's test. If the test
    // blocked without one, or left the host enabled, the flag would stay false.
    QTimer::singleShot(0, &host, [&] { disabledMeanwhile = !host.isEnabled(); });
    host.findChild<QPushButton*>("TestButton")->click();
    EXPECT_TRUE(host.isEnabled());
    return disabledMeanwhile;
  }

  std::string maildir_;
  std::unique_ptr<PeerProcess> peer_;
};

TEST_F(EmailPagePeerTest, TestSendsThePagesUnsavedContentsWithTheStills) {
  RegisterEmailPage();
  // Three stills against an attachment limit of 2: the one added first must be left out and the
  // two later ones attached.
  AddStill("261214/2612141029001.jpg");
  AddStill("261214/2612141030001.jpg");
  AddStill("261214/2612141030051.jpg");
  // A value other than 0 shows that the test gives back just what it added to the count; resetting
  // it to 0 would fail the check below.
  engine_.State().BusyCount = 3;
  const int32_t events = triggers_.EmailTrigger.TriggerEvents();

  EXPECT_TRUE(TestFromHost("Unsaved [profile]", kPassword));

  EXPECT_EQ(LastPrompt(), "Mail sent OK");
  const std::string stored = Stored();
  EXPECT_NE(stored.find("messages: 1\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("subject: Unsaved Front door\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("body: ['Camera Front door saw motion.']\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("envelope recipients: guard@example.org\n"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("2612141029001.jpg"), std::string::npos) << stored;
  EXPECT_NE(stored.find("attachment: 2612141030001.jpg image/jpeg"), std::string::npos) << stored;
  EXPECT_NE(stored.find("attachment: 2612141030051.jpg image/jpeg"), std::string::npos) << stored;
  // The mail carried the subject typed into the page, yet the stored one is unchanged: this page's
  // test works from the controls and does not save them.
  EXPECT_EQ(settings_.EmailMessageSubject, "Saved subject");
  EXPECT_EQ(engine_.State().EmailCount, 0);
  EXPECT_EQ(engine_.State().BusyCount, 3);
  EXPECT_EQ(triggers_.EmailTrigger.TriggerEvents(), events);
}

TEST_F(EmailPagePeerTest, WithoutSavedStillsNothingIsAttachedAndAWrongPasswordIsShown) {
  RegisterEmailPage();
  AddStill("261214/2612141030001.jpg");
  // Attaching is still on with a limit of 2 and a still is in the ring, so this switch alone is
  // what keeps the mail without attachments.
  settings_.DetectionSaveImages = false;
  TestFromHost("No stills", kPassword);
  EXPECT_EQ(LastPrompt(), "Mail sent OK");
  const std::string stored = Stored();
  EXPECT_NE(stored.find("subject: No stills\n"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("attachment:"), std::string::npos) << stored;

  EXPECT_TRUE(TestFromHost("Wrong", "not-the-password"));
  EXPECT_EQ(LastPrompt(), "Error sending Email: Server would not accept authenticated login");
  // The password must not leak through the error text, and two lines below the same is checked for
  // the log.
  EXPECT_EQ(LastPrompt().find("not-the-password"), std::string::npos);
  EXPECT_EQ(engine_.State().BusyCount, 0);
  EXPECT_EQ(ReadText(LogFileName(OleNow(clock_))).find("not-the-password"), std::string::npos);
}

class FTPPagePeerTest : public AlertPagesPeerTest {
 protected:
  void SetUp() override {
    AlertPagesPeerTest::SetUp();
    RegisterFTP();
    settings_.DetectionMode = 1;
    settings_.FTPEnabled = true;
    settings_.FTPTemplate = "List.htm";
    MakePath(folders_.TemplatesFolder);
    // The template's row between [body] and [foot] names a picture through [Pic1], so the upload
    // has a list page to build from the stills.
    const std::string list = "<ul>\r\n[body]\r\n<li>[Pic1]</li>\r\n[foot]\r\n</ul>\r\n";
    WriteFileBytes(folders_.TemplatesFolder + "List.htm", Bytes(list.begin(), list.end()));
  }
};

TEST_F(FTPPagePeerTest, TestUploadsWithThePagesValuesAndKeepsThem) {
  auto server = StartPyftpdlib();
  // A server that cannot run here skips the test, while one that should have started but reports a
  // problem fails it.
  if (server->Skipped()) GTEST_SKIP() << server->Problem();
  ASSERT_TRUE(server->Problem().empty()) << server->Problem();
  MakePath(server->Home() + "/cam");
  AddStill("261214/2612141030001.jpg");
  // The stored address has no server behind it, so the upload can succeed only if the values typed
  // into the page are used.
  settings_.FTPServer = "127.0.0.1:1";
  FTPSet page(Services());
  page.Load();
  page.ServerBox()->setText(QString::fromStdString("127.0.0.1:" + std::to_string(server->Port())));
  page.UserBox()->setText(QString::fromStdString(server->User()));
  page.PasswordBox()->setText(QString::fromStdString(server->Password()));
  page.PathBox()->setText("cam");

  page.Test();

  EXPECT_EQ(LastPrompt(), "Upload successful");
  // Unlike the e-mail page, the FTP page saves its controls as part of the test. The directory
  // comes back as "cam/", with the closing slash added on saving.
  EXPECT_EQ(settings_.FTPServer, "127.0.0.1:" + std::to_string(server->Port()));
  EXPECT_EQ(settings_.FTPDirectory, "cam/");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(server->Home() + "/cam/index.html")));
  EXPECT_EQ(engine_.State().BusyCount, 0);
}

TEST_F(FTPPagePeerTest, AFailedTestShowsTheReasonAndTheServersReply) {
  auto server = StartPyftpdlib();
  if (server->Skipped()) GTEST_SKIP() << server->Problem();
  ASSERT_TRUE(server->Problem().empty()) << server->Problem();
  AddStill("261214/2612141030001.jpg");
  FTPSet page(Services());
  page.Load();
  page.ServerBox()->setText(QString::fromStdString("127.0.0.1:" + std::to_string(server->Port())));
  page.UserBox()->setText(QString::fromStdString(server->User()));
  page.PasswordBox()->setText("not-the-password");

  page.Test();

  const std::string shown = LastPrompt();
  // The message is built from the heading, an empty line, the reason and, when the server
  // answered, its last reply; 530 is the FTP code for a refused login.
  EXPECT_TRUE(shown.starts_with("Error Uploading files\r\n\r\nInvalid Password\r\nThe server's last reply: 530"))
      << shown;
  EXPECT_EQ(shown.find("not-the-password"), std::string::npos);
  const std::string log = ReadText(LogFileName(OleNow(clock_)));
  // The log puts reason and reply on one line, joined by a comma. Without a reply the comma must
  // go too, which the second half of the test checks.
  EXPECT_NE(log.find("\tError uploading images: Invalid Password, 530"), std::string::npos) << log;

  // A server that is not there: no reply, so the reason alone, and a log line without a trailing comma.
  page.ServerBox()->setText("127.0.0.1:1");
  page.Test();
  const std::string refused = LastPrompt();
  EXPECT_TRUE(refused.starts_with("Error Uploading files\r\n\r\n")) << refused;
  EXPECT_GT(refused.size(), std::string("Error Uploading files\r\n\r\n").size());
  EXPECT_EQ(refused.find("last reply"), std::string::npos) << refused;
  const std::string after = ReadText(LogFileName(OleNow(clock_)));
  // Searches from the end because the log still holds the entry of the first failed test. The text
  // is then cut at the line break, so the checks see the last entry alone.
  const size_t line = after.rfind("\tError uploading images: ");
  ASSERT_NE(line, std::string::npos) << after;
  const std::string text = after.substr(line, after.find("\r\n", line) - line);
  EXPECT_FALSE(text.ends_with(",")) << text;
  EXPECT_FALSE(text.ends_with(", ")) << text;
}

TEST_F(FTPPagePeerTest, ATestDuringAnUploadRunReportsSuccessAtOnce) {
  // A server that takes the connection into its backlog and never greets: the run waits.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // sin_port is still 0 from the empty initialiser, so the system picks a free port, which
  // getsockname reads back for the settings.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  settings_.FTPServer = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  settings_.FTPUser = "camera";
  FTPSet page(Services());
  page.Load();

  std::string shownDuringRun;
  // Fires from the event loop that the waiting upload runs, so Test enters while the first run is
  // still busy. The prompt is read right there, before anything later could replace it.
  QTimer::singleShot(0, &page, [&] {
    page.Test();
    shownDuringRun = LastPrompt();
    ::close(listener);  // resets the waiting connection, so the run ends
  });
  // The outer run fails because its connection was closed under it, while the nested test had
  // already reported success without waiting for the server.
  EXPECT_FALSE(runner_->UploadImages(true));
  EXPECT_EQ(shownDuringRun, "Upload successful");
  EXPECT_EQ(engine_.State().BusyCount, 0);
}

TEST_F(AlertPagesPeerTest, APickedProgramWithBlanksInItsPathStarts) {
  const std::string program = folder_ + "my tools/run me";
  MakePath(folder_ + "my tools");
  ASSERT_TRUE(QFile::copy(ARGV_RECORDER, QString::fromStdString(program)));
  FakeFileDialogs dialogs;
  FileDialogs* previous = InstallFileDialogs(&dialogs);
  dialogs.QueueFile(FileDialogAnswer{.accepted = true, .files = {program}, .filterIndex = 1});
  settings_.ExecuteEnabled = true;
  ExecuteSet page(Services());
  page.Load();
  page.ExecuteBoxSelect()->click();
  // The previous dialogs come back before any check can leave the test, because the fake ends with
  // this function.
  InstallFileDialogs(previous);
  // The quoted macro must arrive as the single argument "Front door" although its value holds a
  // blank, while the two bare words arrive separately.
  page.ExecuteBox()->setText(page.ExecuteBox()->text() + " \"[profile]\" two words");

  page.Test();

  EXPECT_EQ(LastPrompt(), "Application executed OK");
  const std::string path = folder_ + "argv.txt";
  // Test does not wait for the program to finish, so the file is awaited for up to 1000 times 10
  // ms, about ten seconds.
  for (int i = 0; i < 1000 && !FileExists(path); ++i) std::this_thread::sleep_for(10ms);
  const std::string recorded = ReadText("argv.txt");
  EXPECT_EQ(recorded.substr(0, recorded.find("descriptors:")), "Front door\ntwo\nwords\n");
  // The edited command line ran from the controls; the setting is still empty because this page's
  // test does not save.
  EXPECT_EQ(settings_.ExecuteString, "");
}

}  // namespace
}  // namespace vorlane::testing
