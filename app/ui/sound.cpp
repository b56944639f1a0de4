/*
 * Plays one sound file at a time through a replaceable player. PlaySoundFile asks the current
 * player whether it is busy and drops the request if so.
 */
#include "app/ui/sound.h"

#include <QSoundEffect>
#include <QUrl>

namespace vorlane {
namespace {

class QtSoundPlayer final : public SoundPlayer {
 public:
  bool IsPlaying() const override {
    // Loading counts as playing, since a file may load in the background and a second request
    // would replace its source before it is heard.
    return effect_ && (effect_->isPlaying() || effect_->status() == QSoundEffect::Loading);
  }
  void Play(const std::string& path) override {
    if (!effect_) effect_ = std::make_unique<QSoundEffect>();
    effect_->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    effect_->play();
  }

 private:
  std::unique_ptr<QSoundEffect> effect_;  // made on first use, on the user-interface thread
};

SoundPlayer*& Installed() {
  static SoundPlayer* player = nullptr;
  return player;
}

SoundPlayer& Current() {
  static QtSoundPlayer builtIn;
  // Falls back to the built-in player when none is installed.
  return Installed() ? *Installed() : builtIn;
}

}  // namespace

SoundPlayer* InstallSoundPlayer(SoundPlayer* player) {
  SoundPlayer* previous = Installed();
  Installed() = player;
  return previous;
}

void PlaySoundFile(const std::string& path) {
  if (path.empty()) return;
  SoundPlayer& player = Current();
  if (player.IsPlaying()) return;
  player.Play(path);
}

}  // namespace vorlane
