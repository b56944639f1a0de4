// The real program, headless, in time-lapse mode: its stills go out by mail to aiosmtpd and by
// FTP to pyftpdlib as the profile says.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <set>

#include "app/common/daily_log.h"
#include "app/settings/settings.h"
#include "platform/files/files.h"
#include "platform/time/oledate.h"
#include "tools/tests/ftp_servers.h"
#include "tools/tests/peer_process.h"

namespace vorlane::testing {
namespace {

using namespace testpeers;

// Shared by the mail server, the profile and the log checks at the end, so all three agree on the
// same login.
const char* kMailUser = "camera";
const char* kMailPassword = "mail-s3cret";

QString Sha256(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

// Writes a profile in this process, runs the real program on it as a child, and then compares
// three places: the stills on disk, the mails in the maildir and the files on the FTP server. The
// servers start first because their ports go into the profile.
TEST(ProgramAlertsTest, MailsAndUploadsTheTimeLapseStills) {
  QTemporaryDir home;
  QTemporaryDir config;
  ASSERT_TRUE(home.isValid() && config.isValid());
  const std::string homePath = home.path().toStdString() + "/";
  const std::string maildir = homePath + "Maildir";

  const uint16_t smtpPort = FreeLoopbackPort();
  PeerProcess smtp({kSystemPython, SourceFile("tools/tests/peers/smtp_peer.py"), "--port", std::to_string(smtpPort),
                    "--maildir", maildir, "--user", kMailUser, "--password", kMailPassword});
  // The child must not start before the server listens, or its first mail could fail.
  ASSERT_TRUE(smtp.WaitForPort(smtpPort));
  std::unique_ptr<RealFtpServer> ftp = StartPyftpdlib();
  ASSERT_TRUE(ftp->Problem().empty()) << ftp->Problem();

  {
    ::setenv("VORLANE_HOME", homePath.c_str(), 1);
    Folders folders = Folders::Of(homePath);
    ASSERT_TRUE(MakePath(folders.ProfilesFolder));
    Settings settings;
    settings.SetServices({.folders = &folders});
    settings.CurrentProfile = "Vorlane";
    // Reading first fills every field, so the profile written below differs from the usual values
    // only in the fields set here.
    settings.ReadProfile();
    settings.MainAutoStart = true;
    settings.DetectionMode = 1;
    settings.DetectionTimelapseInterval = 1;
    settings.DetectionSaveImages = true;
    settings.EmailEnabled = true;
    settings.EmailUseSMTP = true;
    settings.EmailInterval = 2;  // counted from the start
    settings.EmailAttachImagesAmount = 3;
    settings.EmailServerName = "127.0.0.1:" + std::to_string(smtpPort);
    settings.EmailServerAuth = true;
    settings.EmailServerUsername = kMailUser;
    settings.EmailServerPassword = kMailPassword;
    settings.EmailServerFrom = "camera@example.org";
    settings.EmailMessageTo = "guard@example.org";
    settings.FTPEnabled = true;
    settings.FTPInterval = 2;
    settings.FTPServer = "127.0.0.1:" + std::to_string(ftp->Port());
    settings.FTPUser = ftp->User();
    settings.FTPPassword = ftp->Password();
    settings.FTPPrefix = "cam1_";
    settings.WriteProfile();
    ::unsetenv("VORLANE_HOME");
  }

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Without these variables the child finds no display and no preset Qt platform, so it has to run
  // headless by itself.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  env.insert("VORLANE_HOME", home.path() + "/");
  env.insert("XDG_CONFIG_HOME", config.path());
  program.setProcessEnvironment(env);
  program.start(qEnvironmentVariable("VORLANE_PROGRAM"), {"/l"});
  ASSERT_TRUE(program.waitForStarted());
  QString errors;
  // The bound only ends a run that hangs.
  for (int i = 0; i < 60 && !(errors.contains("Email Sent") && errors.contains("Images Uploaded")); ++i) {
    // A child that ends early stops the wait, and the checks below then print what it wrote.
    // Otherwise each round waits at most one second, so a silent run is given up after about 60
    // seconds.
    if (program.state() == QProcess::NotRunning) break;
    program.waitForReadyRead(1000);
    errors += QString::fromUtf8(program.readAllStandardError());
  }
  EXPECT_TRUE(errors.contains("Email Sent")) << errors.toStdString();
  EXPECT_TRUE(errors.contains("Images Uploaded")) << errors.toStdString();
  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  EXPECT_TRUE(program.waitForFinished(60000));
  errors += QString::fromUtf8(program.readAllStandardError());
  // Qt reports a process killed by a signal as a crash. A normal exit with code 0 therefore shows
  // that the program caught SIGTERM and shut down in order.
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);

  // The stills on disk by their hashes.
  std::set<QString> stills;
  // The search goes into subfolders because stills are kept in day folders.
  QDirIterator files(home.path() + "/Stills", {"*.jpg"}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    stills.insert(Sha256(file.readAll()));
  }
  ASSERT_FALSE(stills.empty());
  QProcess checker;
  checker.start(kSystemPython, {QString::fromStdString(SourceFile("tools/tests/peers/check_mail.py")),
                                QString::fromStdString(maildir)});
  ASSERT_TRUE(checker.waitForFinished(30000));
  // The checker prints a "messages: " line first and then one "attachment: " line per file, with
  // the type in the middle and the hash last.
  const QStringList facts = QString::fromUtf8(checker.readAllStandardOutput()).split('\n');
  EXPECT_TRUE(facts.value(0).startsWith("messages: ")) << facts.value(0).toStdString();
  EXPECT_NE(facts.value(0), "messages: 0");
  int attachments = 0;
  for (const QString& line : facts) {
    if (!line.startsWith("attachment: ")) continue;
    ++attachments;
    EXPECT_TRUE(line.contains(" image/jpeg ")) << line.toStdString();
    // Section -1 is the last field: "attachment: a.jpg image/jpeg ab12" gives "ab12". Finding it
    // in the set means the mailed picture is byte for byte a still on disk.
    EXPECT_EQ(stills.count(line.section(' ', -1)), 1u) << line.toStdString();
  }
  EXPECT_GE(attachments, 1);

  std::set<std::string> remote;
  bool stillUploaded = false;
  for (QDirIterator entries(QString::fromStdString(ftp->Home()), QDir::Files); entries.hasNext();) {
    entries.next();
    const std::string name = entries.fileName().toStdString();
    remote.insert(name);
    // rfind with position 0 tests for a prefix. The prefix takes 5 of the 22 characters, which
    // leaves 17 for the still's own name and extension.
    if (name.rfind("cam1_", 0) == 0 && name.size() == 22) stillUploaded = true;
  }
  EXPECT_TRUE(stillUploaded);
  EXPECT_EQ(remote.count("index.html"), 1u);
  EXPECT_EQ(remote.count("history.html"), 1u);

  // No password in clear: standard error, the daily log and the protocol logs.
  EXPECT_FALSE(errors.contains(kMailPassword));
  EXPECT_FALSE(errors.contains(QString::fromStdString(ftp->Password())));
  // Only logs directly in the home folder are searched, not those in subfolders.
  QDirIterator logs(home.path(), {"*.log"}, QDir::Files);
  int logCount = 0;
  while (logs.hasNext()) {
    QFile file(logs.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    ++logCount;
    EXPECT_FALSE(text.contains(kMailPassword)) << file.fileName().toStdString();
    EXPECT_FALSE(text.contains(QByteArray::fromStdString(ftp->Password()))) << file.fileName().toStdString();
    // SMTP's LOGIN authentication sends the password as Base64, which anyone can decode, so a
    // logged copy of the exchange would reveal it just as the clear text would.
    EXPECT_FALSE(text.contains(QByteArray(kMailPassword).toBase64())) << file.fileName().toStdString();
  }
  // Guards the loop above, which would pass without checking anything if no log were found.
  EXPECT_GE(logCount, 3);  // daily log, SMTP.log, FTP.log
}

}  // namespace
}  // namespace vorlane::testing
