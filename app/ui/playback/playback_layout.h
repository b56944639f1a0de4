// Where the playback window puts its parts, in pixels: the control's height and the narrowest
// window for the "settings" and looping states, and the five squares of the film strip.
#pragma once

#include <QRect>

#include <array>

namespace vorlane {

struct PlaybackArrangement {
  int controlHeight = 0;
  int minimumWidth = 0;
  // The control reaches this far below the client area (its lower edge is cut off).
  int controlOverhang = 0;
};

// minimumControlHeight: what the control needs with the system font; the designed height when
// that and the overhang are less.
PlaybackArrangement ArrangePlayback(bool settingsShown, bool looping, int minimumControlHeight);

struct FilmStripLayout {
  std::array<QRect, 5> images;
  int height = 0;
};

// Five squares 2 pixels apart with 2-pixel margins in a strip of that width; the middle one is 2
// pixels larger on every side and touches the top.
FilmStripLayout LayOutFilmStrip(int width);

}  // namespace vorlane
