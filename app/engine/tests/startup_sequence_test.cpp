/*
 * Drives RunStartup with recorded steps and checks their order and the result for several endings.
 * RecordingSteps notes the name of a step as it begins, so the last entry tells where the sequence
 * ended. Its public fields choose whether a step reports an early end, asks for a stop or throws,
 * and they must be set before RunStartup is called.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/engine/startup_sequence.h"
#include "app/common/message_box.h"

namespace vorlane {
namespace {

class RecordingSteps final : public StartupSteps {
 public:
  std::vector<std::string> calls;
  bool commandLineEnds = false;
  bool quiet = false;
  bool loadSucceeds = true;
  std::string throwAt;
  std::string stopAt;  // a stop is asked for while this step runs

  void PrepareProgramFolder() override { Record("folder"); }
  void LoadBranding() override { Record("branding"); }
  void LogStarting() override { Record("starting"); }
  void PrepareProfilesFolder() override { Record("profiles"); }
  void CreateFrameCounterAndTray() override { Record("counter"); }
  void CreateSettings() override { Record("settings"); }
  bool ParseCommandLine() override {
    Record("commandline");
    return commandLineEnds;
  }
  void UpdateGraphics() override { Record("graphics"); }
  // Quiet and StopRequested are queries and leave no entry, so the recorded list holds steps
  // alone.
  bool Quiet() const override { return quiet; }
  void ShowSplash() override { Record("splash"); }
  void SetVersionLabel() override { Record("version"); }
  void LoadVideoWindows() override { Record("windows"); }
  void CreateSharedObjects() override { Record("objects"); }
  bool LoadProfile() override {
    Record("load");
    return loadSucceeds;
  }
  void LogStarted() override { Record("started"); }
  void ShowStartupTips() override { Record("tips"); }
  void CloseSplashLater() override { Record("splashtimer"); }
  void InstallKeyboardHook() override { Record("hook"); }
  void StartTimers() override { Record("timers"); }
  void SetStartTime() override { Record("starttime"); }
  bool StopRequested() const override { return stopped; }

 private:
  bool stopped = false;
  // The name is stored before the stop or the throw takes effect, so calls.back() is the step in
  // which it happened.
  void Record(const std::string& name) {
    calls.push_back(name);
    if (name == stopAt) stopped = true;
    if (name == throwAt) throw std::runtime_error("step failed");
  }
};

TEST(StartupSequenceTest, RunsEveryStepInOrder) {
  RecordingSteps steps;
  EXPECT_EQ(RunStartup(steps), StartupResult::kStarted);
  // The whole list is compared, so a step that is added, dropped or moved must be changed here as
  // well.
  EXPECT_EQ(steps.calls, (std::vector<std::string>{"folder", "branding", "starting", "profiles", "counter",
                                                   "settings", "commandline", "graphics", "splash", "version",
                                                   "windows", "objects", "load", "started", "tips",
                                                   "splashtimer", "hook", "timers", "starttime"}));
}

// The two early ends have opposite signs: true from ParseCommandLine ends the start-up, and so
// does false from LoadProfile. Quiet is not an early end; it leaves out the splash and still
// reaches kStarted.
TEST(StartupSequenceTest, EarlyEndsStopBeforeStarted) {
  RecordingSteps commandLine;
  commandLine.commandLineEnds = true;
  EXPECT_EQ(RunStartup(commandLine), StartupResult::kCommandLineEnded);
  EXPECT_EQ(commandLine.calls.back(), "commandline");

  RecordingSteps load;
  load.loadSucceeds = false;
  EXPECT_EQ(RunStartup(load), StartupResult::kLoadFailed);
  EXPECT_EQ(load.calls.back(), "load");

  RecordingSteps quiet;
  quiet.quiet = true;
  EXPECT_EQ(RunStartup(quiet), StartupResult::kStarted);
  EXPECT_EQ(std::count(quiet.calls.begin(), quiet.calls.end(), "splash"), 0);
}

// A stop asked for inside a step (a question open in the profile load) ends the start-up after
// that step; nothing later runs and "started" is never logged.
TEST(StartupSequenceTest, AStopEndsTheStartUpAfterTheRunningStep) {
  // In the "load" case LoadProfile itself returns true, so the stop is what ends the run, and the
  // result is kStopped rather than kLoadFailed.
  for (const char* step : {"splash", "windows", "objects", "load", "tips"}) {
    SCOPED_TRACE(step);
    RecordingSteps steps;
    steps.stopAt = step;
    EXPECT_EQ(RunStartup(steps), StartupResult::kStopped);
    EXPECT_EQ(steps.calls.back(), step);
  }
}

TEST(StartupSequenceTest, AFailingStepIsReportedWithItsLine) {
  // Declared before the scope object that uses it, so it is destroyed after it. The message box
  // raised by the failure can then be read from Requests.
  FakeMessageService boxes;
  ScopedMessageService scoped(boxes);
  RecordingSteps steps;
  steps.throwAt = "windows";
  // The exception does not reach the caller; RunStartup turns it into a result and one message.
  EXPECT_EQ(RunStartup(steps), StartupResult::kFailed);
  EXPECT_EQ(steps.calls.back(), "windows");
  // An ASSERT, because the next check reads element 0 and must not run on an empty list.
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_NE(boxes.Requests()[0].prompt.find("on line 120 in procedure Form_Load of Module Main"), std::string::npos);
}

}  // namespace
}  // namespace vorlane
