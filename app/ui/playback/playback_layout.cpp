/*
 * Computes sizes and rectangles from its arguments alone, with no widget or setting touched, so
 * the window can call it again at any change of size or state.
 */
#include "app/ui/playback/playback_layout.h"

#include <algorithm>
#include <cmath>

namespace vorlane {

namespace {

constexpr int kLoopingControlHeight = 39;
constexpr int kControlHeight = 97;
constexpr int kNarrowest = 233;
constexpr int kNarrowestLooping = 353;
constexpr int kNarrowestWithControls = 409;
constexpr int kOverhang = 3;
constexpr double kGap = 2;

int Whole(double pixels) { return static_cast<int>(std::floor(pixels)); }

}  // namespace

PlaybackArrangement ArrangePlayback(bool settingsShown, bool looping, int minimumControlHeight) {
  PlaybackArrangement result;
  // A control needing 100 pixels gets max(97, 100 + 3) = 103 when not looping, of which 3 lie
  // below the window.
  result.controlOverhang = looping ? 0 : kOverhang;
  // What reaches below the window is spare room: the control's rows stay inside.
  result.controlHeight =
      std::max(looping ? kLoopingControlHeight : kControlHeight, minimumControlHeight + result.controlOverhang);
  result.minimumWidth = !settingsShown ? kNarrowest : looping ? kNarrowestLooping : kNarrowestWithControls;
  return result;
}

FilmStripLayout LayOutFilmStrip(int width) {
  FilmStripLayout result;
  // Six gaps and five squares fill the width: 306 gives a side of 58.8, outer squares of 58, a
  // middle one of 62 at x 121, and a height of 62.
  const double side = (width - 6 * kGap) / 5;
  for (int i = 0; i < 5; ++i) {
    const double grow = i == 2 ? kGap : 0;
    const int size = Whole(side + 2 * grow);
    result.images[static_cast<size_t>(i)] =
        QRect(Whole((side + kGap) * i + kGap - grow), Whole(kGap - grow), size, size);
  }
  result.height = Whole(2 * kGap + side);
  return result;
}

}  // namespace vorlane
