#include "app/engine/view/crosshairs.h"

#include <gtest/gtest.h>

#include <QImage>

#include <utility>
#include <vector>

#include "imaging/dib_section.h"

namespace vorlane {
namespace {

constexpr int32_t kColour = 0x00FF8040;  // red 0x40, green 0x80, blue 0xFF
const QRgb kPixel = qRgb(0x40, 0x80, 0xFF);

using Points = std::vector<std::pair<int, int>>;

struct StyleCase {
  int32_t style;
  Points on;
  Points off;
};

// Size 20 at (50, 40): the box spans 30..70 by 20..60 and ticks are 4 pixels long.
const StyleCase kStyles[] = {
    {CrossHairsFull, {{50, 0}, {50, 79}, {0, 40}, {99, 40}}, {{51, 0}, {0, 41}, {30, 20}}},
    {CrossHairsSmall,
     {{30, 40}, {70, 40}, {50, 20}, {50, 60}},
     {{29, 40}, {71, 40}, {50, 19}, {50, 61}, {0, 40}, {30, 20}}},
    {CrossHairsBoundingBox,
     {{30, 20}, {30, 60}, {70, 20}, {70, 60}, {30, 40},                    // the sides
      {31, 20}, {34, 20}, {69, 20}, {66, 20}, {31, 60}, {66, 60},          // inward corner ticks
      {29, 40}, {26, 40}, {71, 40}, {74, 40}},                             // outward middle ticks
     {{35, 20}, {65, 20}, {50, 20}, {30, 19}, {30, 61}, {25, 40}, {75, 40}, {50, 40}}},
    {CrossHairsCorners,
     {{30, 20}, {33, 20}, {30, 23}, {70, 20}, {67, 20}, {70, 23}, {30, 60}, {30, 57}, {70, 60}, {67, 60}, {70, 57}},
     {{34, 20}, {30, 24}, {66, 20}, {70, 56}, {30, 40}, {50, 20}, {29, 20}}},
};

QImage Drawn(int32_t x, int32_t y, int32_t size, int32_t style) {
  DIBSection picture;
  EXPECT_TRUE(picture.Create(100, 80));
  DrawCrossHairs(picture, x, y, size, style, kColour);
  return picture.SaveToPicture();
}

int CountColoured(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == kPixel ? 1 : 0;
  }
  return count;
}

TEST(CrossHairsTest, EachStyleDrawsItsShape) {
  for (const StyleCase& c : kStyles) {
    SCOPED_TRACE(c.style);
    const QImage image = Drawn(50, 40, 20, c.style);
    for (const auto& [x, y] : c.on) EXPECT_EQ(image.pixel(x, y), kPixel) << x << "," << y;
    for (const auto& [x, y] : c.off) EXPECT_EQ(image.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
  }
  // Two sides of 41 pixels, four corner and two middle ticks of 4.
  EXPECT_EQ(CountColoured(Drawn(50, 40, 20, CrossHairsBoundingBox)), 2 * 41 + 6 * 4);
  // Eight runs of 4 sharing the four corner pixels.
  EXPECT_EQ(CountColoured(Drawn(50, 40, 20, CrossHairsCorners)), 8 * 4 - 4);
}

TEST(CrossHairsTest, UnknownStylesDrawNothing) {
  for (int32_t style : {-1, 4, 99}) EXPECT_EQ(CountColoured(Drawn(50, 40, 20, style)), 0) << style;
}

TEST(CrossHairsTest, TicksScaleWithSizeAndEdgesClip) {
  // Size 12: ticks 3 * 12 / 15 = 2.4 -> 2 pixels; size 13: 2.6 -> 3.
  EXPECT_EQ(CountColoured(Drawn(50, 40, 12, CrossHairsCorners)), 8 * 2 - 4);
  EXPECT_EQ(CountColoured(Drawn(50, 40, 13, CrossHairsCorners)), 8 * 3 - 4);
  // Near a corner only the part inside the picture is drawn.
  const QImage clipped = Drawn(2, 2, 20, CrossHairsSmall);
  EXPECT_EQ(CountColoured(clipped), 23 + 23 - 1);
  EXPECT_EQ(clipped.pixel(0, 2), kPixel);
  EXPECT_EQ(clipped.pixel(2, 0), kPixel);
}

}  // namespace
}  // namespace vorlane
