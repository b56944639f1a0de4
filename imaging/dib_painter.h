// A QPainter that draws straight into a DIBSection's bits, right way up: the bits are wrapped as
// a QImage (stride BytesPerScanLine) and the painter flips y, so picture coordinates (y = 0 at the
// top) land in the bottom-up memory without a copy. The padding is never drawn on.
#pragma once

#include <QImage>
#include <QPainter>

#include "imaging/dib_section.h"

namespace vorlane {

class DIBPainter {
 public:
  // The section must outlive the painter and keep its size while it paints.
  explicit DIBPainter(DIBSection& dib);
  ~DIBPainter();
  DIBPainter(const DIBPainter&) = delete;
  DIBPainter& operator=(const DIBPainter&) = delete;

  // False for an empty section: nothing is drawn then.
  bool IsActive() const { return painter_.isActive(); }
  QPainter& Painter() { return painter_; }
  QPainter* operator->() { return &painter_; }

 private:
  QImage image_;
  QPainter painter_;
};

}  // namespace vorlane
