// A pixel region as a union of rectangles. Right and bottom edges are exclusive.
#pragma once

#include <cstdint>
#include <vector>

#include <QRegion>

namespace vorlane {

struct MaskRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const MaskRect&) const = default;
};

class MaskRegion {
 public:
  MaskRegion() = default;
  explicit MaskRegion(const MaskRect& rect) { Unite(rect); }

  // Adds the rectangle (an empty one adds nothing); overlaps are kept as they are.
  void Unite(const MaskRect& rect);
  void Unite(const MaskRegion& other);

  bool IsEmpty() const { return rects_.empty(); }
  bool Contains(int32_t x, int32_t y) const;
  const std::vector<MaskRect>& Rects() const { return rects_; }
  QRegion ToQRegion() const;

  bool operator==(const MaskRegion&) const = default;

 private:
  std::vector<MaskRect> rects_;
};

}  // namespace vorlane
