// The execute job with a program that records its arguments and descriptors, and the sound job.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "app/alerts/tests/alerts_fixture.h"

namespace vorlane::testing {
namespace {

using namespace std::chrono_literals;

// Runs the execute job with real child processes and the sound job with the fake player.
// ExecuteJobTest enables the job with a trigger that one event fires, so a test changes only the
// command or a gate. The started program runs on its own, so Recorded() waits for its report,
// while the log and the trigger tell how the job itself ended.
class ExecuteJobTest : public AlertsFixture {
 protected:
  void SetUp() override {
    AlertsFixture::SetUp();
    settings_.ExecuteEnabled = true;
    triggers_.ExecuteTrigger = MakeTrigger(1, 10, 0, clock_);
  }

  // The recorder's report, once it has written it (the program runs on its own).
  std::string Recorded() {
    const std::string path = folder_ + "argv.txt";
    // Waits at most 1000 times 10 ms, ten seconds, so a program that never reports fails the test
    // rather than hanging it.
    for (int i = 0; i < 1000 && !FileExists(path); ++i) std::this_thread::sleep_for(10ms);
    return ReadText("argv.txt");
  }
};

TEST_F(ExecuteJobTest, MacrosStayInsideTheirArguments) {
  settings_.CurrentProfile = "Front door; rm -rf x";
  // The command is split before macros are filled in, so the profile's blanks and semicolon stay
  // in one argument. Double quotes group words; single quotes are ordinary characters and arrive
  // as written.
  settings_.ExecuteString = std::string(ARGV_RECORDER) + " \"[profile]\" a;b [date] '$(id)' \"two words\"";
  // A descriptor of ours without close-on-exec.
  const int leaked = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 3);

  EXPECT_TRUE(runner_->RunProgramAlert(false));
  ::close(leaked);

  EXPECT_EQ(Recorded(), "Front door; rm -rf x\na;b\n12/14/26\n'$(id)'\ntwo words\ndescriptors: 0 1 2\n");
  EXPECT_NE(TodaysLog().find("\tProgram Executed\r\n"), std::string::npos);
  EXPECT_EQ(triggers_.ExecuteTrigger.SecondsSinceLastTrigger(), 0);
}

TEST_F(ExecuteJobTest, AMissingProgramIsLoggedAndResetsTheTrigger) {
  settings_.ExecuteString = folder_ + "no-such-program [date]";
  EXPECT_FALSE(runner_->RunProgramAlert(true));
  EXPECT_NE(TodaysLog().find("\tError executing program: No such file or directory\r\n"), std::string::npos);
  EXPECT_EQ(triggers_.ExecuteTrigger.SecondsSinceLastTrigger(), 0);
}

// The program does not exist, so a start would log an error. No such entry and a trigger never
// reset show that both gates stopped the job earlier.
TEST_F(ExecuteJobTest, GatesOfTheExecuteJob) {
  settings_.ExecuteString = folder_ + "no-such-program";
  settings_.ExecuteEnabled = false;
  EXPECT_FALSE(runner_->RunProgramAlert(false));
  EXPECT_EQ(triggers_.ExecuteTrigger.LastTrigger(), std::nullopt);
  settings_.ExecuteEnabled = true;
  triggers_.ExecuteTrigger = MakeTrigger(2, 10, 0, clock_);
  EXPECT_FALSE(runner_->RunProgramAlert(false));  // one event of two
  EXPECT_EQ(triggers_.ExecuteTrigger.LastTrigger(), std::nullopt);
  EXPECT_EQ(TodaysLog().find("Error executing program"), std::string::npos);
}

TEST_F(AlertsFixture, SoundPlaysWhenEnabledAndIsNotRestarted) {
  settings_.DetectionAudioPath = "/sounds/alarm.wav";
  settings_.DetectionAudioAlarm = false;
  runner_->PlayAudioAlarm();
  EXPECT_TRUE(sound_.Played().empty());
  settings_.DetectionAudioAlarm = true;
  runner_->PlayAudioAlarm();
  runner_->PlayAudioAlarm();  // still playing
  EXPECT_EQ(sound_.Played(), std::vector<std::string>{"/sounds/alarm.wav"});
  sound_.Finish();
  runner_->PlayAudioAlarm();
  EXPECT_EQ(sound_.Played().size(), 2u);
}

}  // namespace
}  // namespace vorlane::testing
