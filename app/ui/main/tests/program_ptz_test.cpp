// The real program, headless, with PTZ control in its profile: it connects the camera on
// 127.0.0.1 at start-up and sends it home, and with "/l" logs the commands without the address.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include "app/settings/settings.h"
#include "platform/files/files.h"
#include "testpeers/fake_ptz_camera.h"

namespace vorlane::testing {
namespace {

using namespace testpeers;

// Stores a PTZ profile in this process, runs the real program on it as a child, and checks both
// ends: the requests the fake camera saw and the log the program wrote.
TEST(ProgramPTZTest, StartUpConnectsTheCameraAndSendsItHome) {
  QTemporaryDir home;
  QTemporaryDir config;
  ASSERT_TRUE(home.isValid() && config.isValid());
  const std::string homePath = home.path().toStdString() + "/";
  FakeCamera camera;
  // The camera reports pan 0 and tilt 0, so a home at pan 15 requires a real move.
  camera.Play("/axis-cgi/com/ptz.cgi", Ok("pan=0\ntilt=0\n"));
  // The login is part of the address on purpose, so that the log checks at the end have something
  // to look for.
  const std::string address = "operator:cam-s3cret@" + camera.Address();
  {
    ::setenv("VORLANE_HOME", homePath.c_str(), 1);
    Folders folders = Folders::Of(homePath);
    ASSERT_TRUE(MakePath(folders.ProfilesFolder));
    Settings settings;
    settings.SetServices({.folders = &folders});
    settings.CurrentProfile = "Vorlane";
    settings.ReadProfile();
    settings.PTZEnabled = true;
    settings.PTZDriver = "vlptz.axis";
    settings.PTZSettings = OptionsFor(address);
    settings.PTZHomePan = 15;
    settings.WriteProfile();
    ::unsetenv("VORLANE_HOME");
  }

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  env.insert("VORLANE_HOME", home.path() + "/");
  env.insert("XDG_CONFIG_HOME", config.path());
  program.setProcessEnvironment(env);
  program.start(qEnvironmentVariable("VORLANE_PROGRAM"), {"/l"});
  ASSERT_TRUE(program.waitForStarted());
  QString errors;
  // The bound only ends a run that hangs.
  for (int i = 0; i < 60 && !errors.contains("PTZ Controller connected"); ++i) {
    if (program.state() == QProcess::NotRunning) break;
    program.waitForReadyRead(1000);
    errors += QString::fromUtf8(program.readAllStandardError());
  }
  // The connected message may appear before the move is sent. Waiting for the second request keeps
  // SIGTERM from cutting the move off.
  EXPECT_TRUE(camera.WaitForRequests(2));
  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  EXPECT_TRUE(program.waitForFinished(60000));
  errors += QString::fromUtf8(program.readAllStandardError());
  EXPECT_TRUE(errors.contains("PTZ Controller connected")) << errors.toStdString();
  // The whole list is compared, so order and number count as well: one position query, then one
  // move that names only the pan.
  EXPECT_EQ(camera.Seen(), (std::vector<std::string>{"GET /axis-cgi/com/ptz.cgi?&query=position",
                                                     "GET /axis-cgi/com/ptz.cgi?&pan=15"}));

  // The log is read after the child has ended, when nothing more can be added to it.
  Bytes log;
  ASSERT_TRUE(ReadFileBytes(homePath + "PTZ.log", log));
  const std::string text(log.begin(), log.end());
  // The tab before and the line end after the text pin down the whole message, so an address
  // appended to it would fail here.
  EXPECT_NE(text.find("\tConnected to vlptz.axis\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tMoving to software home (15, 0)\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("cam-s3cret"), std::string::npos) << text;
  EXPECT_EQ(text.find(camera.Address()), std::string::npos) << text;
}

}  // namespace
}  // namespace vorlane::testing
