/*
 * Draws one of four crosshair shapes by writing colour bytes straight into a picture of three
 * bytes per pixel. DrawCrossHairs works out the box around the centre and the tick length, then
 * hands each stroke to PixelLines. There a run of pixels becomes the two end points of a line, and
 * the line is clipped before it is filled, so strokes may start or end outside the picture.
 */
#include "app/engine/view/crosshairs.h"

#include <algorithm>

#include "app/common/round_to_long.h"
#include "imaging/dib_section.h"

namespace vorlane {
namespace {

// Fills the pixels from (x0, y0) to (x1, y1), both included, in either order, clipped to the
// picture: straight into the bottom-up bits.
class PixelLines {
 public:
  // The low byte of the colour is red and bits 16 to 23 are blue: 0x000000FF gives red 255 with
  // blue and green 0.
  PixelLines(DIBSection& picture, int32_t colour)
      : picture_(picture),
        blue_(static_cast<uint8_t>(colour >> 16)),
        green_(static_cast<uint8_t>(colour >> 8)),
        red_(static_cast<uint8_t>(colour)) {}

  void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // A line wholly outside the picture ends up with left above right or top above bottom, so the
    // loops write nothing.
    const int32_t left = std::max(std::min(x0, x1), 0), right = std::min(std::max(x0, x1), picture_.Width() - 1);
    const int32_t top = std::max(std::min(y0, y1), 0), bottom = std::min(std::max(y0, y1), picture_.Height() - 1);
    for (int32_t y = top; y <= bottom; ++y) {
      // Rows lie bottom-up in memory, so y = 0 is the last memory row.
      uint8_t* pixel = picture_.PointerToPixel(left, picture_.Height() - 1 - y);
      for (int32_t x = left; x <= right; ++x, pixel += 3) {
        pixel[0] = blue_;
        pixel[1] = green_;
        pixel[2] = red_;
      }
    }
  }
  // length pixels from (x, y) stepping by (dx, dy); nothing for a length below 1.
  void Run(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t length) {
    // Without this test a length of 0 would end one step behind the start, and Line, which takes
    // its ends in either order, would paint two pixels.
    if (length < 1) return;
    Line(x, y, x + dx * (length - 1), y + dy * (length - 1));
  }

 private:
  DIBSection& picture_;
  uint8_t blue_, green_, red_;
};

}  // namespace

void DrawCrossHairs(DIBSection& picture, int32_t x, int32_t y, int32_t size, int32_t style, int32_t colour) {
  if (style < CrossHairsFull || style > CrossHairsCorners || size < 0) return;
  if (picture.IsEmpty()) return;
  PixelLines lines(picture, colour);
  const int32_t left = x - size, right = x + size, top = y - size, bottom = y + size;
  // A size of 15 gives ticks of 3 pixels; a size of 2 gives 0.4, rounded to 0, and Run then draws
  // none.
  const int32_t tick = RoundToLong(3.0 * size / 15.0);
  switch (style) {
    case CrossHairsFull:
      lines.Line(x, 0, x, picture.Height() - 1);
      lines.Line(0, y, picture.Width() - 1, y);
      break;
    case CrossHairsSmall:
      lines.Line(left, y, right, y);
      lines.Line(x, top, x, bottom);
      break;
    case CrossHairsBoundingBox:
      lines.Line(left, top, left, bottom);
      lines.Line(right, top, right, bottom);
      // The ticks start one pixel inside the sides, whose ends already fill the corners.
      for (const int32_t edge : {top, bottom}) {
        lines.Run(left + 1, edge, 1, 0, tick);
        lines.Run(right - 1, edge, -1, 0, tick);
      }
      lines.Run(left - 1, y, -1, 0, tick);
      lines.Run(right + 1, y, 1, 0, tick);
      break;
    case CrossHairsCorners:
      // Each corner is paired with the direction that leads into the box, so both arms share the
      // corner pixel.
      for (const auto& [cornerX, dx] : {std::pair{left, 1}, std::pair{right, -1}}) {
        for (const auto& [cornerY, dy] : {std::pair{top, 1}, std::pair{bottom, -1}}) {
          lines.Run(cornerX, cornerY, dx, 0, tick);
          lines.Run(cornerX, cornerY, 0, dy, tick);
        }
      }
      break;
  }
}

}  // namespace vorlane
