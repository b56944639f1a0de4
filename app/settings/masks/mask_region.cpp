/*
 * Collects rectangles in a plain list and answers questions about their union from it. Empty
 * rectangles are dropped on entry, which is why an empty list means an empty region.
 */
#include "app/settings/masks/mask_region.h"

#include <algorithm>

namespace vorlane {

void MaskRegion::Unite(const MaskRect& rect) {
  if (!rect.IsEmpty()) rects_.push_back(rect);
}

void MaskRegion::Unite(const MaskRegion& other) {
  rects_.insert(rects_.end(), other.rects_.begin(), other.rects_.end());
}

bool MaskRegion::Contains(int32_t x, int32_t y) const {
  return std::any_of(rects_.begin(), rects_.end(), [&](const MaskRect& r) { return r.Contains(x, y); });
}

QRegion MaskRegion::ToQRegion() const {
  QRegion region;
  // QRect's two-point constructor includes its second corner, so an exclusive right edge of 10
  // becomes 9.
  for (const MaskRect& r : rects_) region += QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
  return region;
}

}  // namespace vorlane
