/*
 * Turns movement counters into coloured dots on a picture. Each count is scaled to 0..255 between
 * the two limits, the scaled value picks one of ten colours, and the dot is filled at its block's
 * place. The picture is made before the grid is checked, so input that doesn't fit still returns a
 * picture without dots.
 */
#include "app/engine/view/motion_map_render.h"

#include <QPainter>

#include <cmath>

namespace vorlane {

namespace {

constexpr int32_t Rgb(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }

QColor ToQColor(int32_t colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

// With limits 10 and 30 a count of 15 gives 5 / 20 * 255 = 63.75, rounded to 64. Equal limits
// would divide by zero, so the caller returns before that.
int64_t Scaled(uint32_t count, int64_t lo, int64_t hi) {
  const auto c = static_cast<int64_t>(count);
  if (c < lo) return 0;
  if (c > hi) return 255;
  return static_cast<int64_t>(std::nearbyint(static_cast<double>(c - lo) / static_cast<double>(hi - lo) * 255.0));
}

}  // namespace

int32_t PointColour(int32_t value) {
  static constexpr int32_t kScale[10] = {Rgb(255, 0, 0),   Rgb(255, 128, 0), Rgb(255, 255, 0), Rgb(128, 255, 0),
                                         Rgb(0, 255, 0),   Rgb(0, 255, 128), Rgb(0, 255, 255), Rgb(0, 128, 255),
                                         Rgb(0, 0, 255),   Rgb(0, 0, 255)};
  if (value > 255 || value < -28) return 0;
  // The value 64 gives 191 / 28.333 = 6.7, entry 6. The divisor is slightly below 255 / 9, so the
  // value 0 just reaches entry 9, which repeats the blue of entry 8.
  const auto s = static_cast<int>(std::floor((255 - value) / 28.333));
  return s >= 0 && s <= 9 ? kScale[s] : 0;
}

QImage RenderMotionMap(std::span<const uint32_t> counters, const MotionMapGrid& grid, int64_t lo, int64_t hi,
                       const QImage& background) {
  const MotionMapLayout& layout = grid.layout;
  QImage map;
  if (background.isNull()) {
    map = QImage(std::max(layout.width, 1), std::max(layout.height, 1), QImage::Format_RGB32);
    map.fill(Qt::white);
  } else {
    map = background.convertToFormat(QImage::Format_RGB32);
  }
  if (map.width() != layout.width || map.height() != layout.height) return map;
  // Negative dimensions become 0 before the cast, which would otherwise turn them into huge sizes.
  const auto positions = static_cast<size_t>(std::max(grid.columns, 0)) * static_cast<size_t>(std::max(grid.rows, 0));
  if (lo == hi || positions == 0 || counters.size() != positions || layout.step <= 0) return map;
  QPainter painter(&map);
  for (int32_t r = 0; r < grid.rows; ++r) {
    for (int32_t c = 0; c < grid.columns; ++c) {
      // Counters lie row by row: with 10 columns, row 2 and column 3 are at index 23.
      const uint32_t count = counters[static_cast<size_t>(r) * static_cast<size_t>(grid.columns) + c];
      const auto value = static_cast<int32_t>(Scaled(count, lo, hi));
      // With a step of 8 and a block of 16, column 3 puts its dot at x = 24 + 8 = 32.
      painter.fillRect(c * layout.step + layout.block / 2, r * layout.step + layout.block / 2, 2, 2,
                       ToQColor(PointColour(value)));
    }
  }
  return map;
}

}  // namespace vorlane
