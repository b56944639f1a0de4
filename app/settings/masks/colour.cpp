/*
 * Unpacks a packed colour by shifting and masking its bytes: 0x00FF8000 has red 0, green 128 and
 * blue 255, giving "#0080FF".
 */
#include "app/settings/masks/colour.h"

#include <cstdio>

namespace vorlane {

QColor ColourOf(int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

std::string WebColour(int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  // Holds "#", six digits and the terminating null.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
  return text;
}

}  // namespace vorlane
