/*
 * Lays the masks onto frames by writing runs of solid colour instead of painting them each time.
 * Draw compares the frame size, masks and border with the stored key and has Render rebuild the
 * runs when one differs. Render paints onto a transparent canvas and collects its pixels; if they
 * can't be held as opaque runs, Draw paints through DIBPainter on each frame. Run offsets are byte
 * positions in the frame's memory, so they hold only for the keyed size.
 */
#include "app/engine/view/mask_stamp.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include "app/engine/view/mask_drawing.h"
#include "app/settings/settings.h"
#include "imaging/dib_painter.h"

namespace vorlane {

bool MaskStamp::KeyUnchanged(const DIBSection& frame, const Settings& settings) const {
  // The mask counts must match before the loop below, which steps through both lists but tests
  // only one of them for its end.
  if (!made_ || frame.Width() != key_.width || frame.Height() != key_.height ||
      !(MaskBorderOf(settings) == key_.border) || static_cast<size_t>(settings.Masks.Count()) != key_.masks.size())
    return false;
  auto stored = key_.masks.begin();
  for (const Mask& mask : settings.Masks) {
    if (!(mask.Stored() == *stored++)) return false;
  }
  return true;
}

void MaskStamp::Draw(DIBSection& frame, Settings& settings) {
  if (frame.IsEmpty() || settings.Masks.Count() == 0) return;
  if (!KeyUnchanged(frame, settings)) Render(frame, settings);
  if (!opaque_) {
    DIBPainter painter(frame);
    if (painter.IsActive()) DrawMasks(painter.Painter(), frame.Width(), frame.Height(), settings);
    return;
  }
  uint8_t* bits = frame.PointerToBits();
  for (const Run& run : runs_) {
    uint8_t* pixel = bits + run.offset;
    for (uint32_t i = 0; i < run.pixels; ++i, pixel += 3) {
      pixel[0] = run.blue;
      pixel[1] = run.green;
      pixel[2] = run.red;
    }
  }
}

// Paints the masks as DIBPainter would (flipped, so canvas rows are the frame's memory rows) onto a
// transparent canvas, and keeps the painted pixels as runs.
void MaskStamp::Render(const DIBSection& frame, Settings& settings) {
  // The key is stored before the canvas can fail or turn out blended, so such a result also stands
  // until the key changes.
  made_ = true;
  key_ = {settings.Masks.Stored(), MaskBorderOf(settings), frame.Width(), frame.Height()};
  runs_.clear();
  opaque_ = false;
  QImage canvas(frame.Width(), frame.Height(), QImage::Format_ARGB32_Premultiplied);
  if (canvas.isNull()) return;
  canvas.fill(Qt::transparent);
  {
    QPainter painter(&canvas);
    // Maps y to height - y, which puts the picture's top row into the last canvas row, as in the
    // frame's bottom-up memory.
    painter.setTransform(QTransform(1, 0, 0, -1, 0, frame.Height()));
    DrawMasks(painter, frame.Width(), frame.Height(), settings);
  }
  const auto stride = static_cast<uint32_t>(frame.BytesPerScanLine());
  for (int32_t row = 0; row < canvas.height(); ++row) {
    const auto* pixels = reinterpret_cast<const QRgb*>(canvas.constScanLine(row));
    for (int32_t x = 0; x < canvas.width(); ++x) {
      const QRgb pixel = pixels[x];
      if (qAlpha(pixel) == 0) continue;
      // A run can only overwrite, so one partly transparent pixel drops all runs and leaves
      // opaque_ false.
      if (qAlpha(pixel) != 255) {
        runs_.clear();
        return;
      }
      Run* last = runs_.empty() ? nullptr : &runs_.back();
      // The stride counts any padding at the row's end: with a stride of 16, row 2 and x = 3 give
      // 32 + 9 = 41.
      const uint32_t offset = static_cast<uint32_t>(row) * stride + static_cast<uint32_t>(x) * 3;
      const auto blue = static_cast<uint8_t>(qBlue(pixel)), green = static_cast<uint8_t>(qGreen(pixel)),
                 red = static_cast<uint8_t>(qRed(pixel));
      // A pixel joins the last run only if it begins at the byte where that run ends: a run of 4
      // pixels at offset 41 ends at 53.
      if (last && last->offset + last->pixels * 3 == offset && last->blue == blue && last->green == green &&
          last->red == red) {
        ++last->pixels;
      } else {
        runs_.push_back({offset, 1, blue, green, red});
      }
    }
  }
  opaque_ = true;
}

}  // namespace vorlane
