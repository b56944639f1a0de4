// The sound player interface: sound files played without waiting; while one plays a new one is
// dropped. The program's player (QSoundEffect) is app/ui/services/qt_sound_player.h; the
// functions that use the installed one are app/ui/services/sound.h.
#pragma once

#include <string>
#include <vector>

namespace vorlane {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  virtual bool IsPlaying() const = 0;
  virtual void Play(const std::string& path) = 0;
};

// Records what it is asked to play; a sound plays until Finish.
class FakeSoundPlayer final : public SoundPlayer {
 public:
  bool IsPlaying() const override { return playing_; }
  void Play(const std::string& path) override {
    played_.push_back(path);
    playing_ = true;
  }
  void Finish() { playing_ = false; }
  const std::vector<std::string>& Played() const { return played_; }

 private:
  bool playing_ = false;
  std::vector<std::string> played_;
};

}  // namespace vorlane
