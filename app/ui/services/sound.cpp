/*
 * Forwards a path to the installed player, through a pointer it does not own, when the path is not
 * empty and the player is idle.
 */
#include "app/ui/services/sound.h"

namespace vorlane {
namespace {

SoundPlayer* installedPlayer = nullptr;

}  // namespace

SoundPlayer* InstallSoundPlayer(SoundPlayer* player) {
  SoundPlayer* previous = installedPlayer;
  installedPlayer = player;
  return previous;
}

void PlaySoundFile(const std::string& path) {
  if (path.empty() || !installedPlayer) return;
  if (installedPlayer->IsPlaying()) return;
  installedPlayer->Play(path);
}

}  // namespace vorlane
