// The security pages and the password prompt in the real program, in a temporary home.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdlib>
#include <sys/stat.h>

#include "app/common/daily_log.h"
#include "app/common/message_box.h"
#include "app/settings/profile_path.h"
#include "app/ui/main/main_window.h"
#include "app/ui/main/program.h"
#include "app/ui/pages/password_prompt.h"
#include "app/ui/pages/settings_pages.h"
#include "app/ui/pages/tests/scripted_modal_runner.h"
#include "platform/files/files.h"
#include "platform/time/oledate.h"

namespace vorlane::testing {
namespace {

// Not ASCII, so its UTF-16 form differs from its UTF-8 form.
const QString kPassword = QString::fromUtf8("Zq9-s\u00E9cret-\u20AC");

// Points VORLANE_HOME at a fresh temporary folder before the test body creates its Program, and
// clears it afterwards so that later tests don't inherit a folder that is gone.
class SecurityProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    ::setenv("VORLANE_HOME", Home().c_str(), 1);
  }
  void TearDown() override { ::unsetenv("VORLANE_HOME"); }

  // The trailing slash lets callers append a file name directly, as the log check at the end of
  // the test does.
  std::string Home() const { return home_.path().toStdString() + "/"; }

  QByteArray Read(const std::string& path) const {
    Bytes bytes;
    ReadFileBytes(path, bytes);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  }

  // Runs the separate vorlane-profile tool from the folder of the program named in
  // VORLANE_PROGRAM. The child gets the same home, so it dumps the profile this test has just
  // written.
  QString ProfileDump() const {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VORLANE_HOME", home_.path() + "/");
    tool.setProcessEnvironment(env);
    tool.start(QFileInfo(qEnvironmentVariable("VORLANE_PROGRAM")).dir().filePath("vorlane-profile"),
               {"dump", "Vorlane"});
    // Waits up to 60000 ms, since the exit code and the full output exist only once the tool has
    // ended.
    EXPECT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0);
    return QString::fromUtf8(tool.readAllStandardOutput());
  }

  QTemporaryDir home_;
};

TEST_F(SecurityProgramTest, ANewPasswordIsStoredScrambledAndGuardsTheShutdown) {
  FakeMessageService boxes;
  ScopedMessageService scopedBoxes(boxes);
  ScriptedModalRunner runner;
  ScopedModalRunner scopedRunner(runner);
  // Created after the fakes, so it is destroyed before them and any box or dialog it raises on the
  // way out still meets a fake.
  Program program({"/q"});
  ASSERT_FALSE(program.Start().has_value());
  Settings& settings = program.AppSettings();

  // The script is queued before the page opens, because the modal runner plays it while
  // ShowSettingsPage is still running.
  runner.Queue([](QDialog& host) {
    for (const char* box : {"NewPass", "RetypePass"}) {
      auto* edit = host.findChild<QLineEdit*>(box);
      ASSERT_NE(edit, nullptr) << box;
      edit->setText(kPassword);
    }
    host.findChild<QPushButton*>("OKButton")->click();
  });
  ShowSettingsPage("SecurityPasswordSet", 1);
  ASSERT_EQ(runner.shown.size(), 1u);
  EXPECT_EQ(settings.SecurityPassword, kPassword.toStdString());

  const std::string profile = ProfilePath(settings.ActiveFolders().ProfilesFolder, "Vorlane");
  struct stat info {};
  ASSERT_EQ(::stat(profile.c_str(), &info), 0);
  // The mask drops the file type bits. What is left must be read and write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const QByteArray stored = Read(profile);
  EXPECT_FALSE(stored.contains(kPassword.toUtf8()));
  // size() counts UTF-16 units, so the byte length is twice that: 12 units make 24 bytes, against
  // 15 in UTF-8. Both forms are searched for because either could end up in the file.
  QByteArray utf16(reinterpret_cast<const char*>(kPassword.utf16()), kPassword.size() * 2);
  EXPECT_FALSE(stored.contains(utf16));
  const QString dump = ProfileDump();
  EXPECT_TRUE(dump.contains("****")) << dump.toStdString();
  EXPECT_FALSE(dump.contains(kPassword));

  // Closing asks once; a wrong entry keeps the program running.
  settings.SecurityAskShutDown = true;
  // The entry differs from the password only in the case of its first letter, so it also proves
  // that case counts. The prompt stays open after the wrong entry, and Cancel is then needed to
  // end it and refuse the close.
  runner.Queue([](QDialog& dialog) {
    auto& prompt = static_cast<PasswordPrompt&>(dialog);
    prompt.PasswordBox()->setText("zq9-s\u00E9cret-\u20AC");
    prompt.OKButton()->click();
    prompt.CancelButton()->click();
  });
  EXPECT_FALSE(program.MainWindow().close());
  EXPECT_FALSE(program.MainWindow().Closed());
  // Entry 0 is the settings page shown earlier and entry 1 the prompt, so the wrong entry led to
  // no second prompt.
  ASSERT_EQ(runner.shown.size(), 2u);
  EXPECT_EQ(runner.shown[1], "Password prompt refused without a display: Please enter the password to shutdown Vorlane");
  ASSERT_FALSE(boxes.Requests().empty());
  EXPECT_EQ(boxes.Requests().back().prompt, "The password is incorrect. Please try again.");

  runner.Queue([](QDialog& dialog) {
    auto& prompt = static_cast<PasswordPrompt&>(dialog);
    prompt.PasswordBox()->setText(kPassword);
    prompt.OKButton()->click();
  });
  program.MainWindow().close();
  EXPECT_EQ(runner.shown.size(), 3u);
  EXPECT_TRUE(program.MainWindow().Closed());

  // The log file is named after the current day. It must record the closing without holding the
  // password, and the loop below asks the same of each message box.
  const QByteArray log = Read(Home() + LogFileName(OleNow(SystemClock::Instance())));
  EXPECT_TRUE(log.contains("Vorlane closing"));
  EXPECT_FALSE(log.contains(kPassword.toUtf8()));
  for (const MessageRequest& request : boxes.Requests()) {
    EXPECT_EQ(request.prompt.find(kPassword.toStdString()), std::string::npos) << request.prompt;
  }
}

}  // namespace
}  // namespace vorlane::testing
