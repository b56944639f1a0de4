// The program's sound player where no sound server runs: its own process, because the sound system
// of Qt connects once.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/ui/services/qt_sound_player.h"
#include "app/ui/tests/pulse_audio_server.h"

namespace vorlane {
namespace {

// Plays the same file twice; the single logged line shows that the missing output is reported
// once, not at each sound.
TEST(QtSoundPlayerWithoutServer, LogsOneLineAndPlaysNothing) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = folder.path().toStdString();
  for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "PULSE_RUNTIME_PATH"})
    ::setenv(name, path.c_str(), 1);
  ::setenv("PULSE_SERVER", ("unix:" + path + "/no-server").c_str(), 1);
  // The file is a proper wave, so only the output can keep it from playing.
  testing::WriteToneWave(path + "/tone.wav", 0.5);

  std::vector<std::string> logged;
  {
    QtSoundPlayer player([&](const std::string& line) { logged.push_back(line); });
    SoundPlayer* previous = InstallSoundPlayer(&player);
    PlaySoundFile(path + "/tone.wav");
    EXPECT_FALSE(player.IsPlaying());
    PlaySoundFile(path + "/tone.wav");
    // Put back before the block ends, because the player is installed by plain pointer and is
    // destroyed there.
    InstallSoundPlayer(previous);
  }
  EXPECT_EQ(logged, std::vector<std::string>{
                        "Sounds are not played: there is no audio output (no sound server or device)"});
}

}  // namespace
}  // namespace vorlane
