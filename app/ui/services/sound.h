// Sound files played without waiting; while one plays a new one is dropped. Widgets-free.
#pragma once

#include <string>

#include "app/common/sound_player.h"

namespace vorlane {

// Installs the player and returns the previous one; nullptr leaves none. The caller keeps
// ownership: the program installs its QtSoundPlayer while it runs.
SoundPlayer* InstallSoundPlayer(SoundPlayer* player);

// Starts the wave file unless a sound is already playing; nothing without a player.
void PlaySoundFile(const std::string& path);

}  // namespace vorlane
