// The motion map's colour scale and dots.
#include <gtest/gtest.h>

#include <vector>

#include "app/engine/view/motion_map_render.h"

namespace vorlane {
namespace {

constexpr int32_t kMapRed = 0x0000FF;
constexpr int32_t kMapBlue = 0xFF0000;

int32_t At(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16);
}

TEST(MotionMapRenderTest, PointColourRunsFromBlueToRed) {
  const struct {
    int32_t value;
    int32_t colour;
  } cases[] = {{255, kMapRed}, {227, kMapRed}, {226, 0x0080FF}, {199, 0x0080FF}, {1, kMapBlue},
               {0, kMapBlue},  {-1, kMapBlue}, {-28, kMapBlue},    {-29, 0},        {256, 0}};
  for (const auto& c : cases) EXPECT_EQ(PointColour(c.value), c.colour) << c.value;
}

MotionMapGrid Grid(int width, int height, int block, int step) {
  // Positions at 0, step, ... below width - step, as the comparison makes them.
  return {(width - step + step - 1) / step, (height - step + step - 1) / step, {width, height, block, step}};
}

TEST(MotionMapRenderTest, DotsSitAtTheBlockCentres) {
  const MotionMapGrid grid = Grid(320, 240, 4, 4);
  ASSERT_EQ(grid.columns, 79);
  ASSERT_EQ(grid.rows, 59);
  std::vector<uint32_t> counters(79 * 59, 0);
  counters[1] = 10;           // column 1, row 0: at hi
  counters[79 * 58 + 78] = 5; // the last position: at lo
  const QImage map = RenderMotionMap(counters, grid, 5, 10, {});
  ASSERT_EQ(map.size(), QSize(320, 240));
  EXPECT_EQ(At(map, 2, 2), kMapBlue);  // 0 is below lo
  EXPECT_EQ(At(map, 3, 3), kMapBlue);
  EXPECT_EQ(At(map, 4, 2), 0xFFFFFF);
  EXPECT_EQ(At(map, 6, 2), kMapRed);
  EXPECT_EQ(At(map, 314, 234), kMapBlue);
  EXPECT_EQ(At(map, 316, 236), 0xFFFFFF);  // no 80th column or 60th row

  // Block and step 8: dots at 4, 12, 20...
  const MotionMapGrid coarse = Grid(320, 240, 8, 8);
  const QImage coarseMap = RenderMotionMap(std::vector<uint32_t>(coarse.columns * coarse.rows, 0), coarse, 0, 1, {});
  EXPECT_EQ(At(coarseMap, 4, 4), kMapBlue);
  EXPECT_EQ(At(coarseMap, 12, 12), kMapBlue);
  EXPECT_EQ(At(coarseMap, 8, 8), 0xFFFFFF);
}

TEST(MotionMapRenderTest, OnlyTheBackgroundWhenNothingFits) {
  const MotionMapGrid grid = Grid(320, 240, 4, 4);
  const std::vector<uint32_t> zeros(79 * 59, 0);
  QImage grey(320, 240, QImage::Format_RGB32);
  grey.fill(QColor(128, 128, 128));
  EXPECT_EQ(At(RenderMotionMap(zeros, grid, 0, 1, grey), 2, 2), kMapBlue);
  EXPECT_EQ(At(RenderMotionMap(zeros, grid, 3, 3, grey), 2, 2), 0x808080);         // lo = hi
  EXPECT_EQ(At(RenderMotionMap({}, grid, 0, 1, grey), 2, 2), 0x808080);            // no counters yet
  const MotionMapGrid big = Grid(640, 480, 4, 4);
  const std::vector<uint32_t> bigZeros(big.columns * big.rows, 0);
  const QImage shown = RenderMotionMap(bigZeros, big, 0, 1, grey);  // made for another size
  EXPECT_EQ(shown.size(), QSize(320, 240));
  EXPECT_EQ(At(shown, 2, 2), 0x808080);
}

}  // namespace
}  // namespace vorlane
