// Sound files played without waiting; while one plays a new one is dropped. Widgets-free.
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

// Installs the player and returns the previous one; nullptr leaves none. The caller keeps
// ownership: the program installs its QtSoundPlayer while it runs.
SoundPlayer* InstallSoundPlayer(SoundPlayer* player);

// Starts the wave file unless a sound is already playing; nothing without a player.
void PlaySoundFile(const std::string& path);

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
