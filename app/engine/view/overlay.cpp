/*
 * Draws the overlay text line by line with a QPainter and moves the caller's TextPosition as it
 * goes. DrawOverlay checks that settings are loaded and the overlay is enabled, fills in the
 * macros and hands the text to DrawOverlayText, which callers with finished text can use directly.
 * Exceptions from the settings check or from the drawing are caught and reported with the position
 * reached.
 */
#include "app/engine/view/overlay.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <string>

#include "app/settings/masks/colour.h"
#include "app/engine/macros.h"
#include "app/common/round_to_long.h"
#include "app/settings/masks/saved_painter.h"
#include "app/common/error_report.h"
#include "app/settings/settings.h"
#include "platform/core/errors.h"

namespace vorlane {

namespace {

constexpr int16_t kLeftOrTop = -1;
constexpr int16_t kCentre = 0;
constexpr int16_t kRightOrBottom = 1;

// Where a block of `extent` starts along a side of `side` pixels; other values keep `current`.
int32_t Align(int16_t placement, int32_t side, int32_t extent, int32_t current) {
  switch (placement) {
    case kLeftOrTop: return 0;
    // A block larger than its side gets a negative start: 120 pixels on a side of 100 start at -10
    // when centred and at -20 when aligned to the far edge.
    case kCentre: return RoundToLong((static_cast<double>(side) - extent) / 2);
    case kRightOrBottom: return side - extent;
    default: return current;
  }
}

}  // namespace

QFont OverlayFont() {
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(8.25);
  font.setBold(true);
  return font;
}

void DrawOverlay(QPainter& painter, int32_t width, int32_t height, TextPosition& position) {
  DrawOverlay(painter, width, height, position, InstalledMacroSources());
}

void DrawOverlay(QPainter& painter, int32_t width, int32_t height, TextPosition& position,
                 const MacroSources& sources) {
  ProcedureTrap trap{"DrawOverlay", "Common"};
  try {
    trap.Step(1);
    if (sources.settings == nullptr) RaiseError(err::kInternal, "No settings are loaded");
    if (!sources.settings->OverlayEnabled) return;
  } catch (...) {
    trap.Report("Current X/Y: " + std::to_string(position.x) + "," + std::to_string(position.y) +
                " - Text width/height: 0,0");
    return;
  }
  // Macros are filled only after the enabled test, so a disabled overlay costs no parsing.
  DrawOverlayText(painter, width, height, position, *sources.settings, ParseMacros(sources.settings->OverlayText, sources));
}

void DrawOverlayText(QPainter& painter, int32_t width, int32_t height, TextPosition& position,
                     const Settings& settings, const std::string& parsedText) {
  // Declared outside the try block so that the report can give the last measured size.
  int32_t lineWidth = 0;
  int32_t lineHeight = 0;
  ProcedureTrap trap{"DrawOverlay", "Common"};
  try {
    trap.Step(1);
    const QString text = QString::fromStdString(parsedText);
    SavedPainter saved(painter);
    painter.setFont(OverlayFont());
    painter.setPen(ColourOf(settings.OverlayColour));
    painter.setBackgroundMode(Qt::TransparentMode);
    // The font is sized in points, so its pixel measures depend on the resolution of the device
    // painted on.
    const QFontMetrics metrics(painter.font(), painter.device());
    lineHeight = metrics.height();

    trap.Step(2);
    // The block is placed by the lines of the stored text, before macros add any.
    const auto storedLines = static_cast<int32_t>(QString::fromStdString(settings.OverlayText).count("\r\n")) + 1;
    // Two stored lines of 14 pixels at the bottom of a 480-pixel picture start at 452. A line
    // added by a macro doesn't raise the block, so it would start at 480, below the picture.
    position.y = Align(settings.OverlayPosV, height, lineHeight * storedLines, position.y);

    trap.Step(3);
    // Splitting an empty string gives one empty line, which would move the position down although
    // there is no text.
    const QStringList lines = text.isEmpty() ? QStringList() : text.split("\r\n");
    for (const QString& line : lines) {
      lineWidth = metrics.horizontalAdvance(line);
      position.x = Align(settings.OverlayPosH, width, lineWidth, position.x);
      // An empty line must be skipped here: a box of width 0 still fills one column, as DrawRect
      // includes both corners.
      if (settings.OverlayBackground && !line.isEmpty()) {
        DrawRect(painter, position.x, position.y, lineWidth, lineHeight, settings.OverlayBackgroundColour);
      }
      // drawText expects the baseline, so the ascent is added to keep position.y at the line's
      // top.
      painter.drawText(QPoint(position.x, position.y + metrics.ascent()), line);
      // A horizontal setting outside -1..1 thus uses the caller's x for the first line only and 0
      // for the lines after it.
      position.x = 0;
      position.y += lineHeight;
    }
  } catch (...) {
    trap.Report("Current X/Y: " + std::to_string(position.x) + "," + std::to_string(position.y) +
                " - Text width/height: " + std::to_string(lineWidth) + "," + std::to_string(lineHeight));
  }
}

void DrawRect(QPainter& painter, int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour) {
  try {
    // A rectangle built from two corner points includes both, so width 10 and height 14 fill 11 x
    // 15 pixels. The extra bottom row is the top row of the next line.
    painter.fillRect(QRect(QPoint(x, y), QPoint(x + width, y + height)), ColourOf(colour));
  } catch (...) {
    ReportError(CurrentError(), 0, "DrawRect", "Common");
  }
}

}  // namespace vorlane
