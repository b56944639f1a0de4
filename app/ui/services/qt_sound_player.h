// The program's sound player: wave files through Qt Multimedia's QSoundEffect, on the
// user-interface thread. Made after the application object and ended before it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/ui/services/sound.h"

class QSoundEffect;

namespace vorlane {

class QtSoundPlayer final : public SoundPlayer {
 public:
  // log receives one line when there is no audio output to play on (again only after one came
  // back) and one for a file that cannot be played.
  explicit QtSoundPlayer(std::function<void(const std::string&)> log);
  ~QtSoundPlayer() override;
  QtSoundPlayer(const QtSoundPlayer&) = delete;
  QtSoundPlayer& operator=(const QtSoundPlayer&) = delete;

  bool IsPlaying() const override;
  void Play(const std::string& path) override;

 private:
  std::function<void(const std::string&)> log_;
  std::unique_ptr<QSoundEffect> effect_;  // made on the first sound
  bool noOutputLogged_ = false;
};

}  // namespace vorlane
