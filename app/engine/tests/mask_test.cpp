/*
 * Checks the mask model from rounding up to drawn pixels. A Mask holds fractions of the picture
 * and turns them into pixel edges once a video size is set. Masks joins several of them into one
 * region for detection and draws them with a shared outline. Draw paints on a green picture, so
 * pixels the masks leave alone are easy to tell.
 */
#include "app/settings/masks/masks.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>

#include "app/common/round_to_long.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

// Colours keep red in the low byte, unlike QRgb, so 0x0000FF is drawn as qRgb(255, 0, 0).
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kBlue = 0xFF0000;
const QRgb kGreenPixel = qRgb(0, 200, 0);

Mask MakeMask(double left, double top, double width, double height, bool enabled = true, bool visible = true) {
  Mask mask;
  mask.SetEnabled(enabled);
  mask.SetVisible(visible);
  mask.SetLeft(left);
  mask.SetTop(top);
  mask.SetWidth(width);
  mask.SetHeight(height);
  return mask;
}

QImage GreenPicture(int width = 320, int height = 240) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(kGreenPixel);
  return picture;
}

// The picture is taken by value, so the caller's image stays as it was. The painter is ended
// before the image is handed back, because a QPainter must not outlive the use of its device.
QImage Draw(Masks& masks, const MaskBorderStyle& border, QImage picture = GreenPicture()) {
  QPainter painter(&picture);
  masks.DrawMasks(painter, picture.width(), picture.height(), border);
  painter.end();
  return picture;
}

bool IsRed(const QImage& picture, int x, int y) { return picture.pixel(x, y) == qRgb(255, 0, 0); }

TEST(RoundToLongTest, RoundsHalvesToEvenAndRefusesOverflow) {
  // 2147483647.4 still rounds down to the largest 32-bit value. 2147483647.5 below would round up
  // to 2147483648, so it must be refused, as must NaN and infinity.
  const std::pair<double, int32_t> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.4999, 1}, {2147483647.4, 2147483647}};
  for (auto [value, expected] : cases) EXPECT_EQ(RoundToLong(value), expected) << value;
  for (double bad : {2147483647.5, -2147483649.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    try {
      RoundToLong(bad);
      // Reached only if nothing was thrown, since a missing exception would otherwise pass
      // unnoticed.
      ADD_FAILURE() << bad << " was accepted";
    } catch (const ComError& e) {
      EXPECT_EQ(e.number, err::kOverflow);
    }
  }
}

TEST(MaskTest, RegionIsTheMaskRectangleWithEdgesFromTheSums) {
  Mask mask = MakeMask(0.4, 0.4, 0.2, 0.2);
  mask.SetVidWidth(320);
  mask.SetVidHeight(240);
  // The rectangle is left, top, right, bottom. The right edge is (0.4 + 0.2) x 320 = 192 and the
  // bottom edge (0.4 + 0.2) x 240 = 144.
  EXPECT_EQ(mask.Region().Rects(), (std::vector<MaskRect>{{128, 96, 192, 144}}));

  // Edges of 2.5 and 3.5 pixels: halves go to the even neighbour.
  Mask halves = MakeMask(1.25, 1.25, 0.5, 0.5);
  halves.SetVidWidth(2);
  halves.SetVidHeight(2);
  EXPECT_EQ(halves.Region().Rects(), (std::vector<MaskRect>{{2, 2, 4, 4}}));
}

TEST(MaskTest, AnEqualVideoSizeKeepsTheRegion) {
  Mask mask = MakeMask(0.1, 0.1, 0.5, 0.5);
  mask.SetVidWidth(320);
  mask.SetVidHeight(240);
  // The revision tells users of the mask whether the region was rebuilt, so setting the same size
  // again must not change it.
  const uint64_t built = mask.Revision();
  mask.SetVidWidth(320);
  mask.SetVidHeight(240);
  EXPECT_EQ(mask.Revision(), built);
  mask.SetVidWidth(640);
  EXPECT_NE(mask.Revision(), built);
  EXPECT_EQ(mask.Region().Rects(), (std::vector<MaskRect>{{64, 24, 384, 144}}));
}

TEST(MaskTest, TheBrushStyleIsLatchedWhenTheColourIsSet) {
  Mask mask;
  EXPECT_FALSE(mask.Brush().has_value());
  mask.SetColour(kRed);
  EXPECT_EQ(mask.Brush()->style(), Qt::SolidPattern);
  EXPECT_EQ(mask.Brush()->color(), QColor(255, 0, 0));

  // A change of transparency alone leaves the brush as it is; the new style shows only after the
  // next SetColour. Code that sets both must therefore set the transparency first.
  mask.SetTransparent(true);
  EXPECT_EQ(mask.Brush()->style(), Qt::SolidPattern);
  mask.SetColour(kBlue);
  EXPECT_EQ(mask.Brush()->style(), Qt::DiagCrossPattern);
  EXPECT_EQ(mask.Brush()->color(), QColor(0, 0, 255));

  mask.SetTransparent(false);
  EXPECT_EQ(mask.Brush()->style(), Qt::DiagCrossPattern);
}

TEST(MaskTest, AnAbsurdFractionGivesTheOverflowError) {
  Masks masks;
  // Adding the mask succeeds. The error comes when the region is built, as 1e10 x 320 does not fit
  // a 32-bit edge.
  masks.Add(MakeMask(1e10, 0, 0.1, 0.1));
  try {
    masks.BuildRegion(320, 240);
    ADD_FAILURE() << "no error";
  } catch (const ComError& e) {
    EXPECT_EQ(e.number, err::kOverflow);
  }
}

TEST(MasksTest, StoredValuesMakeMasksAsAReaderDoes) {
  const StoredMask hatched{true, true, 0.4, 0.4, 0.2, 0.2, true, kRed};
  const StoredMask solid{true, false, 0, 0, 0.1, 0.1, false, kBlue};
  Masks masks{hatched, solid};
  // A hatched brush here shows that the stored transparency is applied before the stored colour.
  EXPECT_EQ(masks.Item(1).Brush()->style(), Qt::DiagCrossPattern);
  EXPECT_EQ(masks.Item(2).Brush()->style(), Qt::SolidPattern);
  // The second mask is invisible but enabled, so it still counts in the region. Rectangles follow
  // the order of the masks.
  EXPECT_EQ(masks.BuildRegion(320, 240)->Rects(), (std::vector<MaskRect>{{128, 96, 192, 144}, {0, 0, 32, 24}}));
  EXPECT_EQ(masks.Stored(), (std::vector<StoredMask>{hatched, solid}));
  // One side has already built its region and the other has not, so equality must not depend on
  // the video size. The order of the masks does count.
  EXPECT_EQ(masks, (Masks{hatched, solid}));
  EXPECT_FALSE(masks == (Masks{solid, hatched}));
}

TEST(MasksTest, PositionsAreOneBasedAndChecked) {
  Masks masks;
  masks.Add(MakeMask(0, 0, 0.1, 0.1));
  masks.Add(MakeMask(0.5, 0, 0.1, 0.1));
  EXPECT_EQ(masks.Item(2).Left(), 0.5);
  for (int32_t bad : {0, 3, -1}) {
    EXPECT_THROW(masks.Item(bad), ComError) << bad;
    EXPECT_THROW(masks.Remove(bad), ComError) << bad;
  }
  // Removing a mask moves the later ones down by one position.
  masks.Remove(1);
  EXPECT_EQ(masks.Count(), 1);
  EXPECT_EQ(masks.Item(1).Left(), 0.5);
}

TEST(MasksTest, EmptyDisabledAndInvisibleMasks) {
  const MaskBorderStyle border{true, kRed, 2};

  Masks none;
  // No masks at all gives no region, while masks that are all disabled give a region that is
  // present but empty. Callers have to handle both.
  EXPECT_FALSE(none.BuildRegion(320, 240).has_value());
  EXPECT_EQ(Draw(none, border), GreenPicture());

  Masks disabled;
  disabled.Add(MakeMask(0.1, 0.1, 0.2, 0.2, false)).SetColour(kBlue);
  disabled.Add(MakeMask(0.5, 0.5, 0.2, 0.2, false)).SetColour(kBlue);
  const auto region = disabled.BuildRegion(320, 240);
  ASSERT_TRUE(region.has_value());
  EXPECT_TRUE(region->IsEmpty());
  EXPECT_EQ(Draw(disabled, border), GreenPicture());

  // Enabled but invisible: excluded from detection and outlined, not filled.
  Masks invisible;
  invisible.Add(MakeMask(0.4, 0.4, 0.2, 0.2, true, false)).SetColour(kBlue);
  EXPECT_EQ(invisible.BuildRegion(320, 240)->Rects(), (std::vector<MaskRect>{{128, 96, 192, 144}}));
  const QImage drawn = Draw(invisible, border);
  // The border grows inward: with size 2 and a left edge at 128, pixels 128 and 129 are red, while
  // 127 and 130 keep the picture.
  EXPECT_TRUE(IsRed(drawn, 128, 120));
  EXPECT_TRUE(IsRed(drawn, 129, 120));
  EXPECT_EQ(drawn.pixel(130, 120), kGreenPixel);
  EXPECT_EQ(drawn.pixel(160, 120), kGreenPixel);
  EXPECT_EQ(drawn.pixel(127, 120), kGreenPixel);
}

// Two overlapping masks: A covers (40..119, 40..119), B covers (100..199, 80..159).
class TwoMasksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fractions are whole pixels divided by 320 and 240, so the edges fall on exact pixels in
    // the default picture.
    masks_.Add(MakeMask(40 / 320.0, 40 / 240.0, 80 / 320.0, 80 / 240.0)).SetColour(kBlue);
    masks_.Add(MakeMask(100 / 320.0, 80 / 240.0, 100 / 320.0, 80 / 240.0)).SetColour(kBlue);
  }
  Masks masks_;
};

TEST_F(TwoMasksTest, OneOutlineAroundTheUnionAndNoneAtTheSeam) {
  const QImage drawn = Draw(masks_, {true, kRed, 3});
  const QRgb blue = qRgb(0, 0, 255);
  struct Probe {
    int x, y;
    bool red;
  };
  // Right and bottom edges are exclusive: A ends at 120, so its lowest outline rows are 117 to
  // 119. Seam pixels must show the blue fill, not just lack red.
  const Probe probes[] = {
      {40, 60, true},   {42, 60, true},   {43, 60, false},   // A's left edge, 3 wide
      {60, 119, true},  {60, 117, true},  {60, 116, false},  // A's bottom edge outside B
      {110, 119, false},                                     // A's bottom edge inside B: seam
      {119, 100, false}, {117, 100, false},                  // A's right edge inside B: seam
      {100, 100, false},                                     // B's left edge inside A: seam
      {100, 130, true},  {199, 100, true},  {150, 159, true}, {150, 80, true},
      {119, 60, true},                                       // A's right edge above B
      {110, 82, false},                                      // B's top edge inside A: seam
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(IsRed(drawn, p.x, p.y), p.red) << p.x << "," << p.y;
    if (!p.red) {
      EXPECT_EQ(drawn.pixel(p.x, p.y), blue) << p.x << "," << p.y;
    }
  }
  EXPECT_EQ(drawn.pixel(39, 60), kGreenPixel);
  EXPECT_EQ(drawn.pixel(200, 100), kGreenPixel);
}

TEST_F(TwoMasksTest, TheOutlineFollowsChanges) {
  Draw(masks_, {true, kRed, 3});
  // A now covers columns 20 to 99, so column 40 lies inside it, beyond the 3 pixel border. With a
  // border of 6 the red reaches column 25.
  masks_.Item(1).SetLeft(20 / 320.0);
  EXPECT_TRUE(IsRed(Draw(masks_, {true, kRed, 3}), 20, 60));
  EXPECT_FALSE(IsRed(Draw(masks_, {true, kRed, 3}), 40, 60));
  EXPECT_TRUE(IsRed(Draw(masks_, {true, kRed, 6}), 25, 60));
  masks_.Item(1).SetEnabled(false);
  EXPECT_FALSE(IsRed(Draw(masks_, {true, kRed, 6}), 25, 60));
  // At 160 x 120 B starts at 100 / 320 x 160 = 50, so the edges must be worked out again for the
  // new size.
  const QImage smaller = Draw(masks_, {true, kRed, 6}, GreenPicture(160, 120));
  EXPECT_TRUE(IsRed(smaller, 50, 60)) << "B at half size starts at x = 50";
}

TEST(MasksTest, HatchGapsKeepThePicture) {
  Masks masks;
  Mask& mask = masks.Add(MakeMask(0.25, 0.25, 0.5, 0.5));
  mask.SetTransparent(true);
  mask.SetColour(kRed);
  const QImage drawn = Draw(masks, {});
  // The mask covers columns 80 to 239 and rows 60 to 179. A pixel that is neither red nor green
  // would mean that the hatch was blended with the picture.
  int red = 0, green = 0, other = 0;
  for (int y = 60; y < 180; ++y) {
    for (int x = 80; x < 240; ++x) {
      const QRgb pixel = drawn.pixel(x, y);
      if (pixel == qRgb(255, 0, 0)) {
        ++red;
      } else if (pixel == kGreenPixel) {
        ++green;
      } else {
        ++other;
      }
    }
  }
  EXPECT_GT(red, 0);
  EXPECT_GT(green, red);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(drawn.pixel(79, 100), kGreenPixel);
  EXPECT_EQ(drawn.pixel(240, 100), kGreenPixel);
}

}  // namespace
}  // namespace vorlane
