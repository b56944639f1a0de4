// Colour values of the controls: 0x00BBGGRR, or one of the system colours by number.
#pragma once

#include <cstdint>

#include <QColor>
#include <QPalette>

namespace vorlane {

inline constexpr int32_t kButtonFaceColour = static_cast<int32_t>(0x8000000F);
inline constexpr int32_t kWindowTextColour = static_cast<int32_t>(0x80000008);

// The system colours 0x8000000F (button face) and 0x80000008 (window text) come from the palette,
// other system colours from the palette's window colour; everything else is 0x00BBGGRR.
QColor ControlColour(int32_t value, const QPalette& palette);

}  // namespace vorlane
