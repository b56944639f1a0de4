// The overlay of the processed frame, drawn once into a picture of its own and laid onto each
// frame until its text, its settings or the frame size change (the clock words change the text
// once a second): a blend of a few rows instead of shaping and drawing text on every frame.
#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <string>

#include "app/engine/view/kept_rows.h"
#include "app/engine/view/overlay.h"
#include "imaging/dib_section.h"

namespace vorlane {

class OverlayStamp {
 public:
  // Draws the overlay of the installed macro sources' settings onto the frame, as DrawOverlay
  // through a DIBPainter does, starting from `position` and leaving it where the text ended. With
  // `under`, the rows about to be drawn over are kept there first (every row when the overlay is
  // drawn straight, not from the kept stamp).
  void Draw(DIBSection& frame, TextPosition& position, KeptRows* under = nullptr);

 private:
  struct Key {
    std::string text;
    std::string storedText;
    int32_t width = 0, height = 0;
    TextPosition start;
    int32_t colour = 0, backgroundColour = 0;
    int16_t posH = 0, posV = 0;
    bool background = false;
    bool operator==(const Key&) const;
  };

  void Render(const Key& key, const Settings& settings);

  bool made_ = false;
  Key key_;
  QImage canvas_;  // premultiplied, the frame's size: the overlay is drawn here
  int32_t bandTop_ = 0, bandBottom_ = 0;  // the rows of the canvas last drawn on
  QImage stamp_;  // the drawn box of the canvas
  QRect box_;     // where the stamp goes, picture coordinates
  TextPosition end_;
};

}  // namespace vorlane
