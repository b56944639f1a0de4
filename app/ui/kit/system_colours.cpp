/*
 * Turns a colour number into a QColor, through the palette when its top bit is set and through
 * ColourOf otherwise.
 */
#include "app/ui/kit/system_colours.h"

#include "app/settings/masks/colour.h"

namespace vorlane {

QColor ControlColour(int32_t value, const QPalette& palette) {
  if (value == kButtonFaceColour) return palette.color(QPalette::Button);
  if (value == kWindowTextColour) return palette.color(QPalette::Text);
  // Both named values have this bit set too, so their tests must come first.
  if (static_cast<uint32_t>(value) & 0x80000000u) return palette.color(QPalette::Window);
  return ColourOf(value);
}

}  // namespace vorlane
