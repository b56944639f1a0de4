// The real program, started headless in a temporary home.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>

#include "app/settings/daily_log.h"
#include "platform/files.h"
#include "platform/oledate.h"
#include "vorlane_version.h"

namespace vorlane::testing {
namespace {

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    ASSERT_TRUE(config_.isValid());
  }

  // Starts the program with the arguments; no display, our own home and user store.
  void Start(QProcess& process, const QStringList& args = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    env.insert("VORLANE_HOME", home_.path() + "/");
    env.insert("XDG_CONFIG_HOME", config_.path());
    process.setProcessEnvironment(env);
    errors_.clear();
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(qEnvironmentVariable("VORLANE_PROGRAM"), args);
    ASSERT_TRUE(process.waitForStarted());
  }

  // Reads standard error until the text shows up or the program ends.
  bool WaitForLine(QProcess& process, const QString& text) {
    while (!errors_.contains(text)) {
      if (process.state() == QProcess::NotRunning) return false;
      process.waitForReadyRead(1000);
      errors_ += QString::fromUtf8(process.readAllStandardError());
    }
    return true;
  }

  int StopWith(QProcess& process, int signal) {
    ::kill(static_cast<pid_t>(process.processId()), signal);
    EXPECT_TRUE(process.waitForFinished(60000));
    errors_ += QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return process.exitCode();
  }

  std::string Log() const {
    Bytes bytes;
    ReadFileBytes(home_.path().toStdString() + "/" + LogFileName(OleNow(SystemClock::Instance())), bytes);
    return std::string(bytes.begin(), bytes.end());
  }

  QTemporaryDir home_;
  QTemporaryDir config_;
  QString errors_;
};

TEST_F(ProgramTest, RunsHeadlessAndStopsOnEitherSignal) {
  std::string version = "Vorlane " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + " build ";
  Bytes firstProfile;
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    QProcess process;
    Start(process);
    ASSERT_TRUE(WaitForLine(process, "Vorlane started")) << errors_.toStdString();
    EXPECT_EQ(StopWith(process, signal), 0) << errors_.toStdString();
    std::string log = Log();
    EXPECT_NE(log.find(version), std::string::npos);
    EXPECT_NE(log.find(" starting"), std::string::npos);
    EXPECT_NE(log.find("Loading Vorlane"), std::string::npos);
    EXPECT_NE(log.find("Connected "), std::string::npos);
    EXPECT_NE(log.find("Vorlane closing"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat((home_.path() + "/Profiles/Vorlane").toUtf8().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    Bytes profile;
    ASSERT_TRUE(ReadFileBytes(home_.path().toStdString() + "/Profiles/Vorlane", profile));
    // The second run loaded the first run's profile: a fresh one would carry a new installation ID.
    if (firstProfile.empty()) firstProfile = profile;
    else EXPECT_EQ(profile, firstProfile);
  }
}

TEST_F(ProgramTest, UsageAndBadOptionsEndBeforeStarting) {
  struct Case {
    const char* option;
    int status;
  };
  for (const Case& c : {Case{"/?", 0}, Case{"-bogus", 1}}) {
    QProcess process;
    Start(process, {c.option});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), c.status) << c.option;
    EXPECT_EQ(Log().find("Vorlane started"), std::string::npos);
  }
}

TEST_F(ProgramTest, RefusedProfileNameEndsTheStartUp) {
  QProcess process;
  Start(process, {"/p", "../x"});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_EQ(Log().find("Vorlane started"), std::string::npos);
  EXPECT_EQ(Log().find("Vorlane closing"), std::string::npos);
}

}  // namespace
}  // namespace vorlane::testing
