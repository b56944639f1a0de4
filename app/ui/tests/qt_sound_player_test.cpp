// The program's sound player against a real sound server with a null sink.
#include "app/ui/services/qt_sound_player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/tests/pulse_audio_server.h"

namespace vorlane {
namespace {

using testing::PulseAudioServer;

// Runs the event loop until the condition holds; false when 20 s passed first.
bool WaitFor(const std::function<bool()>& done) {
  // The condition is tested before the clock, so it is tried at least once; between tries the
  // event loop runs for about 5 ms, which lets queued events through.
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done()) {
    if (elapsed.hasExpired(20000)) return false;
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

// One server for the process: the sound system of Qt connects once.
class QtSoundPlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new PulseAudioServer; }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // A failed ASSERT here skips the test body, so a missing server shows as a failure with its
  // reason in each test.
  void SetUp() override { ASSERT_TRUE(server_->Ready()) << server_->Problem(); }

  std::string Wave(double seconds) {
    const std::string path = folder_.filePath("tone.wav").toStdString();
    testing::WriteToneWave(path, seconds);
    return path;
  }
  std::string OurStream() const { return server_->StreamOf(::getpid()); }

  static PulseAudioServer* server_;
  QTemporaryDir folder_;
  std::vector<std::string> logged_;
  // Declared last and so destroyed first: its callback writes to logged_, which has to outlive it.
  std::unique_ptr<QtSoundPlayer> player_ =
      std::make_unique<QtSoundPlayer>([this](const std::string& line) { logged_.push_back(line); });
};

PulseAudioServer* QtSoundPlayerTest::server_ = nullptr;

TEST_F(QtSoundPlayerTest, PlaysTheWaveIntoTheSinkUntilItEnds) {
  SoundPlayer* previous = InstallSoundPlayer(player_.get());
  PlaySoundFile(Wave(1));
  std::string stream;
  // Corked means paused in the server's list, so this waits for a running stream and keeps its
  // entry for the next check.
  ASSERT_TRUE(WaitFor([&] {
    stream = OurStream();
    return stream.find("Corked: no") != std::string::npos;
  })) << "no running stream of this process on the server";
  // The format that WriteToneWave puts in its header, unconverted.
  EXPECT_NE(stream.find("Sample Specification: s16le 1ch 44100Hz"), std::string::npos) << stream;
  EXPECT_TRUE(player_->IsPlaying());
  EXPECT_TRUE(WaitFor([&] { return !player_->IsPlaying(); }));
  InstallSoundPlayer(previous);
  // front() is evaluated only when the check fails, which is when there is a line.
  EXPECT_TRUE(logged_.empty()) << logged_.front();
}

TEST_F(QtSoundPlayerTest, EndingThePlayerWhileItPlaysClosesItsStream) {
  player_->Play(Wave(10));
  // The stream has to be seen first; otherwise the wait for its end could pass before it began.
  ASSERT_TRUE(WaitFor([&] { return !OurStream().empty(); }));
  player_.reset();
  EXPECT_TRUE(WaitFor([&] { return OurStream().empty(); }));
}

TEST_F(QtSoundPlayerTest, AFileThatIsNoWaveIsLogged) {
  const std::string path = folder_.filePath("alarm.wav").toStdString();
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a wave file");
  // Closing flushes the bytes before the player opens the file.
  file.close();
  player_->Play(path);
  ASSERT_TRUE(WaitFor([&] { return !logged_.empty(); }));
  EXPECT_EQ(logged_, std::vector<std::string>{"Cannot play the sound file " + path});
  EXPECT_FALSE(player_->IsPlaying());
}

}  // namespace
}  // namespace vorlane
