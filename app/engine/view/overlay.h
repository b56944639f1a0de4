// The overlay text stamped onto a picture: the user's text with its macros filled in, at one of
// nine positions, optionally on boxes of a background colour. Everything is in pixels.
#pragma once

#include <QFont>

#include <cstdint>
#include <string>

class QPainter;

namespace vorlane {

struct MacroSources;
class Settings;

// The text position of a picture: the top-left corner of the next line. Keep one per picture, so
// that a vertical position outside -1..1 goes on where the last text ended.
struct TextPosition {
  int32_t x = 0;
  int32_t y = 0;
};

// The pictures' font: Qt's bold sans-serif at 8.25 pt.
QFont OverlayFont();

// Draws the overlay of the settings when it is enabled, its macros filled from the same sources
// (by default the installed ones, see InstallMacroSources). Lines split at CR LF; the block is
// placed by the line count of the stored text, each line aligned by itself. Errors go to
// ReportError and end the drawing.
void DrawOverlay(QPainter& painter, int32_t width, int32_t height, TextPosition& position);
void DrawOverlay(QPainter& painter, int32_t width, int32_t height, TextPosition& position,
                 const MacroSources& sources);

// As DrawOverlay, for enabled settings and the overlay text with its macros already filled in.
void DrawOverlayText(QPainter& painter, int32_t width, int32_t height, TextPosition& position,
                     const Settings& settings, const std::string& parsedText);

// Fills the box from (x, y) to (x + width, y + height), both corners included, in the colour
// (0x00BBGGRR).
void DrawRect(QPainter& painter, int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour);

}  // namespace vorlane
