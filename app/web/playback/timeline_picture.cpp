/*
 * Turns the per-minute values of a day into a paletted bar picture. The minutes are summed into
 * one total per inner pixel column, the totals are scaled against the largest, and each pixel then
 * gets a palette index. TimelineGrid yields those indices and RenderTimeline encodes them with the
 * palette.
 */
#include "app/web/playback/timeline_picture.h"

#include <algorithm>
#include <vector>

namespace vorlane {

namespace {

constexpr uint32_t kPalette[] = {0x000000, 0x404040, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x0000FF};

}  // namespace

GifImage TimelineGrid(int32_t width, int32_t height, const TimelineValues& values) {
  const int32_t w = width;
  const int32_t h = height;
  const int32_t columns = w - 4;
  std::vector<int64_t> totals(static_cast<size_t>(columns), 0);
  // A width of 484 leaves 480 columns of 3 minutes, so minute 7 lands in column 2. The bound below
  // keeps a rounded-up quotient inside the last column.
  const double minutesPerColumn = 1440.0 / columns;
  for (int32_t m = 0; m < kTimelineMinutes; ++m) {
    const auto column = std::min<int64_t>(static_cast<int64_t>(m / minutesPerColumn), columns - 1);
    totals[static_cast<size_t>(column)] += values[static_cast<size_t>(m)];
  }
  const int64_t max = *std::max_element(totals.begin(), totals.end());

  GifImage grid(w, h, 0);
  const double marksWidth = (w - 4) / 48.0;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint8_t index = 0;
      if ((y == 0 && x < w - 1) || (x == 0 && y < h - 1)) index = 2;
      if ((y == 1 && x > 0 && x < w - 2) || (x == 1 && y > 0 && y < h - 2)) index = 1;
      if ((y == h - 2 && x > 0 && x < w - 2) || (x == w - 2 && y > 0 && y < h - 1)) index = 3;
      if ((y == h - 1 && (x < 2 || x > w - 3)) || (x == w - 1 && y < h - 1)) index = 4;
      if (y == h - 1 && x >= 2 && x <= w - 3) {
        index = static_cast<int64_t>((x - 2) / marksWidth) % 2 == 1 ? 4 : 2;
      }
      if (x >= 2 && x <= w - 3 && y >= 2 && y <= h - 3) {
        const float bar =
            max == 0 ? 0.0F
                     : static_cast<float>(totals[static_cast<size_t>(x - 2)]) /
                           (static_cast<float>(max) / static_cast<float>(h - 4));
        // With h 24 and max 10, a total of 5 gives a bar of 10, so rows 12 to 21 are red.
        index = bar > static_cast<float>(h - 3 - y) ? 5 : 4;
      }
      grid.At(x, y) = index;
    }
  }
  return grid;
}

Bytes RenderTimeline(int32_t width, int32_t height, const TimelineValues& values) {
  return EncodeGif(TimelineGrid(width, height, values), kPalette);
}

}  // namespace vorlane
