// The player's button icons, drawn: black glyphs on a transparent ground.
#pragma once

#include <QIcon>

namespace vorlane {

enum class PlayerIconId {
  Loop = 212,           // two arrows turning in a circle
  PlayForwards = 213,   // a right-pointing triangle
  LastStill = 214,      // a right-pointing triangle against a bar
  FirstStill = 215,     // a bar with a left-pointing triangle
  StepBack = 216,       // a left-pointing triangle against a bar
  StepForwards = 217,   // a bar with a right-pointing triangle
  PlayBackwards = 218,  // a left-pointing triangle
  Stop = 219,           // a filled square
};

QIcon PlayerIcon(PlayerIconId id);

}  // namespace vorlane
