// The masks of the motion picture, drawn once into a picture of their own and laid onto each frame
// until a mask, the border style or the frame size changes. Painted masks and borders are opaque,
// so laying them on is writing the painted pixels' colours: a few short runs per row instead of a
// pattern fill through the painter on every frame. A drawing with blended pixels is painted on
// every frame, as before.
#pragma once

#include <cstdint>
#include <vector>

#include "app/settings/masks/mask.h"
#include "app/settings/masks/mask_border.h"
#include "imaging/dib_section.h"

namespace vorlane {

class Settings;

class MaskStamp {
 public:
  // Paints the settings' masks onto the frame, as DrawMasks through a DIBPainter does.
  void Draw(DIBSection& frame, Settings& settings);
  // True when the drawing is kept as opaque pixels, false when it is painted on every frame.
  bool KeepsPixels() const { return opaque_; }

 private:
  // Pixels of one colour side by side in a row of the frame's memory.
  struct Run {
    uint32_t offset;  // of the first pixel's blue byte in the bits
    uint32_t pixels;
    uint8_t blue, green, red;
  };

  struct Key {
    std::vector<StoredMask> masks;
    MaskBorderStyle border;
    int32_t width = 0, height = 0;
    bool operator==(const Key&) const = default;
  };

  bool KeyUnchanged(const DIBSection& frame, const Settings& settings) const;
  void Render(const DIBSection& frame, Settings& settings);

  bool made_ = false;
  Key key_;
  bool opaque_ = false;  // every painted pixel is opaque: the runs are the drawing
  std::vector<Run> runs_;
};

}  // namespace vorlane
