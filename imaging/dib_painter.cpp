/*
 * Opens and ends a painter on a section's own memory, mapping y to Height() - y: at height 10, the
 * picture's top edge 0 lands at 10, the end of the memory rows.
 */
#include "imaging/dib_painter.h"

#include <QTransform>

namespace vorlane {

DIBPainter::DIBPainter(DIBSection& dib) {
  if (dib.IsEmpty()) return;
  image_ = QImage(dib.PointerToBits(), dib.Width(), dib.Height(), dib.BytesPerScanLine(), QImage::Format_BGR888);
  if (!painter_.begin(&image_)) return;
  painter_.setTransform(QTransform(1, 0, 0, -1, 0, dib.Height()));
}

DIBPainter::~DIBPainter() {
  if (painter_.isActive()) painter_.end();
}

}  // namespace vorlane
