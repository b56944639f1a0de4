// Colour values as the settings hold them: red in the lowest byte, then green, then blue
// (0x00BBGGRR); the high byte is ignored.
#pragma once

#include <QColor>

#include <cstdint>
#include <string>

namespace vorlane {

QColor ColourOf(int32_t value);
// "#RRGGBB" with upper-case digits, for web pages.
std::string WebColour(int32_t value);

}  // namespace vorlane
