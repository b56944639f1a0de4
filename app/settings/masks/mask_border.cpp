#include "app/settings/masks/mask_border.h"

#include <algorithm>
#include <vector>

#include "app/settings/masks/colour.h"

namespace vorlane {

namespace {

// Cells of a grid that covers the picture and a margin around it.
class CoverGrid {
 public:
  CoverGrid(int32_t width, int32_t height, int32_t margin)
      : cols_(width + 2 * margin), rows_(height + 2 * margin), margin_(margin),
        cells_(static_cast<size_t>(cols_) * rows_, 0) {}

  void Fill(const MaskRect& rect) {
    const int64_t left = std::max<int64_t>(int64_t{rect.left} + margin_, 0);
    const int64_t right = std::min<int64_t>(int64_t{rect.right} + margin_, cols_);
    const int64_t top = std::max<int64_t>(int64_t{rect.top} + margin_, 0);
    const int64_t bottom = std::min<int64_t>(int64_t{rect.bottom} + margin_, rows_);
    for (int64_t y = top; y < bottom; ++y) {
      std::fill(&At(static_cast<int32_t>(left), static_cast<int32_t>(y)),
                &At(static_cast<int32_t>(left), static_cast<int32_t>(y)) + std::max<int64_t>(right - left, 0), 1);
    }
  }

  // Keeps a cell only when every cell within `reach` of it, across and down, is set. With a margin
  // wider than the reach, the cells of the picture are exact.
  CoverGrid Eroded(int32_t reach) const {
    CoverGrid across = *this;
    for (int32_t y = 0; y < rows_; ++y) ErodeLine(&across.At(0, y), &At(0, y), cols_, 1, reach);
    CoverGrid down = across;
    for (int32_t x = 0; x < cols_; ++x) ErodeLine(&down.At(x, 0), &across.At(x, 0), rows_, cols_, reach);
    return down;
  }

  bool InPicture(int32_t x, int32_t y) const { return cells_[Index(x + margin_, y + margin_)] != 0; }

 private:
  size_t Index(int32_t col, int32_t row) const { return static_cast<size_t>(row) * cols_ + col; }
  uint8_t& At(int32_t col, int32_t row) { return cells_[Index(col, row)]; }
  const uint8_t& At(int32_t col, int32_t row) const { return cells_[Index(col, row)]; }

  // out[i] = 1 when in[j] is set for every j within reach of i (inside the line).
  static void ErodeLine(uint8_t* out, const uint8_t* in, int32_t length, int32_t stride, int32_t reach) {
    // Set cells in a row up to and from each cell, one pass each way.
    std::vector<int32_t> run(length);
    int32_t count = 0;
    for (int32_t i = 0; i < length; ++i) run[i] = count = in[int64_t{i} * stride] ? count + 1 : 0;
    count = 0;
    for (int32_t i = length - 1; i >= 0; --i) {
      count = in[int64_t{i} * stride] ? count + 1 : 0;
      out[int64_t{i} * stride] = run[i] > reach && count > reach ? 1 : 0;
    }
  }

  int32_t cols_;
  int32_t rows_;
  int32_t margin_;
  std::vector<uint8_t> cells_;
};

}  // namespace

QImage RegionOutline(const MaskRegion& region, int32_t width, int32_t height, int32_t size, int32_t colour) {
  QImage outline(std::max(width, 0), std::max(height, 0), QImage::Format_ARGB32_Premultiplied);
  outline.fill(Qt::transparent);
  if (width <= 0 || height <= 0 || size <= 0 || region.IsEmpty()) return outline;

  const int32_t reach = std::min(size, std::max(width, height));
  CoverGrid cover(width, height, reach + 1);
  for (const MaskRect& rect : region.Rects()) cover.Fill(rect);
  const CoverGrid inner = cover.Eroded(reach);

  const QRgb pixel = ColourOf(colour).rgba();
  for (int32_t y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(outline.scanLine(y));
    for (int32_t x = 0; x < width; ++x) {
      if (cover.InPicture(x, y) && !inner.InPicture(x, y)) line[x] = pixel;
    }
  }
  return outline;
}

}  // namespace vorlane
