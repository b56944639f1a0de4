// The real engine with the alert jobs: the synthetic scene's moving box through the motion library,
// timers fired by hand, and a trigger that runs "execute" and "email" through the job queue and
// plays the alarm sound.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <thread>

#include "app/alerts/alert_job_runner.h"
#include "app/common/daily_log.h"
#include "app/common/sound_player.h"
#include "app/engine/seams/motion_detector.h"
#include "app/engine/engine.h"
#include "app/engine/macros.h"
#include "app/engine/sources/synthetic_frame_source.h"
#include "app/settings/field_table.h"
#include "app/settings/settings.h"
#include "app/standins/null_services.h"
#include "app/standins/null_devices.h"
#include "app/engine/tests/stand_in_video_windows.h"
#include "platform/files/files.h"
#include "platform/data/guid.h"
#include "tools/async_smtp.h"
#include "tools/tests/peer_process.h"

namespace vorlane {
namespace {

using namespace testpeers;
using namespace std::chrono_literals;

// Gives the folder's file names one per line, for the failure message when argv.txt is missing.
std::string ListOf(const std::string& folder) {
  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 0;
  ListFiles(names, folder, "*", count, total);
  std::string text;
  for (const std::string& name : names) text += name + "\n";
  return text;
}

struct AlertEngineParts {
  AlertEngineParts(Settings& settings, AlertJobRunner::Services services)
      : alerts(settings, triggers, std::move(services)) {}
  Triggers triggers;
  NullTimespanRecorder avi;
  NullRecording recording;
  NullConsoleLink console;
  NullScheduleArchive schedule;
  AlertJobRunner alerts;
};

TEST(AlertsEngineTest, AMotionTriggerRunsExecuteAndEmailAndPlaysTheSound) {
  QTemporaryDir work;
  ASSERT_TRUE(work.isValid());
  // The trailing slash matters: file names are appended to this string directly.
  const std::string folder = work.path().toStdString() + "/";
  ::setenv("VORLANE_HOME", folder.c_str(), 1);
  RegisterAsyncSMTP();
  const uint16_t port = FreeLoopbackPort();
  const std::string maildir = folder + "Maildir";
  PeerProcess smtp({kSystemPython, SourceFile("tools/tests/peers/smtp_peer.py"), "--port", std::to_string(port),
                    "--maildir", maildir, "--user", "camera", "--password", "s3cret"});
  // The mail peer is a separate process, so the test waits until it listens; otherwise the email
  // job could connect too early.
  ASSERT_TRUE(smtp.WaitForPort(port));

  LibraryMotionDetector detector{VORLANE_MOTION_FILE};
  ASSERT_TRUE(detector.Available()) << detector.Unavailable();
  SyntheticFrameSource source({.width = 320, .height = 240, .movingBox = true});
  Folders folders = Folders::Of(folder);
  folders.WorkingFolder = folder;
  folders.StillsFolder = folder + "Stills/";
  Settings settings;
  FakeSoundPlayer sound;
  AlertJobRunner::Services services;
  services.playSound = [&](const std::string& path) { sound.Play(path); };
  AlertEngineParts parts(settings, services);
  settings.SetServices({.triggers = &parts.triggers, .folders = &folders});
  ComputedDefaults defaults;
  defaults.NewGUID = NewGUIDString();
  defaults.ProgramFolder = folder;
  // Defaults come first, so that the test's own values below are not overwritten by them.
  ApplyDefaults(settings, defaults);
  settings.CurrentProfile = "Yard";
  settings.MainWorkingPath = folder;
  settings.DetectionMode = 2;
  settings.DetectionAudioAlarm = true;
  settings.DetectionAudioPath = folder + "alarm.wav";
  settings.ExecuteEnabled = true;
  // The [profile] macro becomes the current profile's name, so the recorder is run with "Yard",
  // the first line expected in argv.txt.
  settings.ExecuteString = std::string(ARGV_RECORDER) + " [profile]";
  settings.EmailEnabled = true;
  settings.EmailUseSMTP = true;
  settings.EmailServerName = "127.0.0.1:" + std::to_string(port);
  settings.EmailServerFrom = "yard@example.org";
  settings.EmailMessageTo = "guard@example.org";
  // The first trigger sets both off.
  parts.triggers.ExecuteTrigger = MakeTrigger(1, 10, 0);
  parts.triggers.EmailTrigger = MakeTrigger(1, 10, 0);

  StandInVideoWindows video;
  NullWebServer web{[] { return false; }};
  NullPTZController ptz;
  Engine::Timers timers;
  auto detectTimer = std::make_unique<ManualEngineTimer>(200ms);
  // Taken before the move below: the timer then belongs to the engine's timers, and this reference
  // is the test's only way to fire it.
  ManualEngineTimer& detect = *detectTimer;
  timers.detect = std::move(detectTimer);
  Engine engine(ServicesWithParts(parts, settings, SystemClock::Instance(), source, video, web, ptz, detector),
                std::move(timers));
  engine.CreateFrameCounter();
  engine.CreateSharedObjects();
  // The runner is built before the engine exists, so it gets the engine here, ahead of the first
  // trigger.
  parts.alerts.AttachEngine(engine);
  // The macro sources point at locals of this test, so they are cleared again once the jobs are
  // done.
  InstallMacroSources({.settings = &settings, .frameCounter = &engine.Context().FrameCounter});
  ASSERT_TRUE(source.Connect(settings.Driver, settings.DriverParameters));
  engine.State().DeviceConnected = true;
  engine.SetMonitoring(true);
  detect.SetEnabled(true);

  // Two frames: the first fills the comparison, the second sees the box move.
  for (int i = 0; i < 2; ++i) {
    // Firing by hand makes each detection step happen exactly when the test wants it, with no real
    // 200 ms wait.
    detect.Fire();
    QCoreApplication::processEvents();
  }
  // The queued jobs run from the event loop.
  for (int i = 0; i < 2000 && (engine.State().EmailCount == 0 || !FileExists(folder + "argv.txt")); ++i) {
    // Both jobs must show a result before the loop ends early: a counted email and an existing
    // argv.txt. The limit is 2000 rounds of 5 ms sleep, about 10 seconds, after which the checks
    // below report what is missing.
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(5ms);
  }
  InstallMacroSources({});

  EXPECT_GE(engine.State().MotionCount, 1);
  EXPECT_EQ(sound.Played().front(), folder + "alarm.wav");
  Bytes argv;
  Bytes log;
  // The log is read only to be printed if argv.txt is missing, so the result of this read is not
  // checked.
  ReadFileBytes(folder + LogFileName(OleNow(SystemClock::Instance())), log);
  ASSERT_TRUE(ReadFileBytes(folder + "argv.txt", argv)) << ListOf(folder) << std::string(log.begin(), log.end());
  // The second line expects the started command to report just descriptors 0, 1 and 2, the
  // standard streams.
  EXPECT_EQ(std::string(argv.begin(), argv.end()), "Yard\ndescriptors: 0 1 2\n");
  EXPECT_EQ(engine.State().EmailCount, 1);
  // No job may still be counted as busy once both have finished.
  EXPECT_EQ(engine.State().BusyCount, 0);
  const auto stored = RunForOutput({kSystemPython, SourceFile("tools/tests/peers/check_mail.py"), maildir});
  ASSERT_TRUE(stored.has_value());
  // "messages: 1" and its newline are 12 characters; comparing the newline as well keeps a count
  // such as 12 from passing as 1.
  EXPECT_EQ(stored->substr(0, 12), "messages: 1\n");
  EXPECT_NE(stored->find("attachment: "), std::string::npos) << *stored;
  ::unsetenv("VORLANE_HOME");
}

}  // namespace
}  // namespace vorlane
