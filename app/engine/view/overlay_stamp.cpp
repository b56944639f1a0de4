/*
 * Keeps the drawn overlay as a small premultiplied image and blends it onto frames. Draw fills in
 * the macros on each call with an enabled overlay and compares text, settings, frame size and
 * start position with the stored key. On a difference, Render draws the text on a canvas, finds
 * the box of touched pixels and cuts the stamp out of it. The end position is stored with the
 * stamp, so reusing it moves the caller's position just as drawing would.
 */
#include "app/engine/view/overlay_stamp.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstring>

#include "app/engine/macros.h"
#include "app/settings/settings.h"
#include "imaging/dib_painter.h"

namespace vorlane {

namespace {

// x * a / 255, rounded, as the painter blends.
inline uint32_t Scaled(uint32_t x, uint32_t a) {
  // Divides by 255 with shifts alone: 200 * 128 + 128 = 25728, plus its own high part 100 is
  // 25828, and the last shift gives 100, the rounded value of 100.39.
  const uint32_t t = x * a + 0x80;
  return (t + (t >> 8)) >> 8;
}

// The smallest box holding every pixel the painter touched within the rows [top, bottom).
QRect DrawnBox(const QImage& image, int32_t top, int32_t bottom) {
  // The bounds start inside out, so the first touched pixel sets them all, and right stays -1 if
  // there is none.
  int32_t left = image.width(), right = -1, first = bottom, last = -1;
  for (int32_t y = top; y < bottom; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int32_t x = 0; x < image.width(); ++x) {
      // In a premultiplied image a fully transparent pixel has zero colour as well, so a zero word
      // means nothing is visible there.
      if (row[x] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      first = std::min(first, y);
      last = y;
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, first), QPoint(right, last));
}

}  // namespace

// The stored text counts even when the filled-in text is equal, because its number of lines
// decides the vertical placement.
bool OverlayStamp::Key::operator==(const Key& other) const {
  return text == other.text && storedText == other.storedText && width == other.width && height == other.height &&
         start.x == other.start.x && start.y == other.start.y && colour == other.colour &&
         backgroundColour == other.backgroundColour && posH == other.posH && posV == other.posV &&
         background == other.background;
}

void OverlayStamp::Draw(DIBSection& frame, TextPosition& position, KeptRows* under) {
  // Cleared before the early returns, so rows of an earlier frame can't be put back into this one.
  if (under) under->Clear();
  if (frame.IsEmpty()) return;
  const MacroSources& sources = InstalledMacroSources();
  if (sources.settings == nullptr || !sources.settings->OverlayEnabled) {
    // Nothing to keep: the overlay reports or skips as it always does.
    if (under) under->KeepAll(frame);
    DIBPainter painter(frame);
    if (painter.IsActive()) DrawOverlay(painter.Painter(), frame.Width(), frame.Height(), position, sources);
    return;
  }
  const Settings& settings = *sources.settings;
  Key key{.text = ParseMacros(settings.OverlayText, sources),
          .storedText = settings.OverlayText,
          .width = frame.Width(),
          .height = frame.Height(),
          .start = position,
          .colour = settings.OverlayColour,
          .backgroundColour = settings.OverlayBackgroundColour,
          .posH = settings.OverlayPosH,
          .posV = settings.OverlayPosV,
          .background = settings.OverlayBackground};
  if (!made_ || !(key == key_)) Render(key, settings);
  // Set before the empty-box return, because text that leaves no visible pixel still moves the
  // position.
  position = end_;
  if (box_.isEmpty()) return;

  const int32_t height = frame.Height();
  // The box counts rows from the top and KeptRows from the bottom: height 480, box top 452 and box
  // height 15 give first row 13. This must come before the blend overwrites those rows.
  if (under) under->Keep(frame, height - box_.top() - box_.height(), box_.height());
  for (int32_t y = 0; y < box_.height(); ++y) {
    const auto* source = reinterpret_cast<const QRgb*>(stamp_.constScanLine(y));
    uint8_t* target = frame.PointerToPixel(box_.left(), height - 1 - (box_.top() + y));
    for (int32_t x = 0; x < box_.width(); ++x, target += 3) {
      const QRgb pixel = source[x];
      const uint32_t alpha = qAlpha(pixel);
      if (alpha == 0) continue;
      const uint32_t keep = 255 - alpha;
      // The stamp's colours are already multiplied by their alpha, so only the frame's share is
      // scaled. With alpha 128, a stamp value of 100 over 200 gives 100 + 100 = 200. The sum can't
      // pass 255, as the two parts are at most alpha and 255 - alpha.
      target[0] = static_cast<uint8_t>(qBlue(pixel) + Scaled(target[0], keep));
      target[1] = static_cast<uint8_t>(qGreen(pixel) + Scaled(target[1], keep));
      target[2] = static_cast<uint8_t>(qRed(pixel) + Scaled(target[2], keep));
    }
  }
}

void OverlayStamp::Render(const Key& key, const Settings& settings) {
  made_ = true;
  key_ = key;
  // The canvas stays transparent outside the rows last drawn on, so only those are cleared.
  if (canvas_.width() != key.width || canvas_.height() != key.height) {
    canvas_ = QImage(key.width, key.height, QImage::Format_ARGB32_Premultiplied);
    canvas_.fill(Qt::transparent);
  } else {
    // Relies on the band of the previous rendering, so it has to run before the band is set anew
    // below.
    for (int32_t y = bandTop_; y < bandBottom_; ++y) std::memset(canvas_.scanLine(y), 0, canvas_.bytesPerLine());
  }
  // The drawing moves end_ and leaves the key's start as it was, which the next comparison needs.
  end_ = key.start;
  {
    // The inner scope ends the painter before the canvas is read and copied.
    QPainter painter(&canvas_);
    DrawOverlayText(painter, key.width, key.height, end_, settings, key.text);
  }
  // The text's lines end at the position it leaves; a line's height around them holds every
  // pixel drawn (boxes reach one row below their line).
  const int32_t lineHeight = QFontMetrics(OverlayFont(), &canvas_).height();
  const auto lines = key.text.empty() ? 0 : static_cast<int32_t>(QString::fromStdString(key.text).count("\r\n")) + 1;
  // Two lines of 14 pixels from 452 end at 480: the band starts at 480 - 3 * 14 = 438, and its end
  // of 494 is clamped to a height of 480.
  bandTop_ = std::clamp(end_.y - (lines + 1) * lineHeight, 0, key.height);
  bandBottom_ = std::clamp(end_.y + lineHeight, bandTop_, key.height);
  box_ = DrawnBox(canvas_, bandTop_, bandBottom_);
  // The copy has pixels of its own, so clearing the canvas later leaves the stamp intact.
  stamp_ = box_.isEmpty() ? QImage() : canvas_.copy(box_);
}

}  // namespace vorlane
