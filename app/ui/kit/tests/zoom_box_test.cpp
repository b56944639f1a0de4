/*
 * Checks layout, scrolling and mouse reporting of the zooming picture box, largely by reading back
 * what it draws. The test picture carries its own coordinates in its colours, so a drawn pixel
 * reveals which picture column and row ended up there. Some tests let the box fit the picture;
 * others fix the client area and follow how centre, scroll bars and drawn origin depend on each
 * other.
 */
#include "app/ui/kit/zoom_box.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace vorlane {
namespace {

// Each pixel tells its place: red = x mod 256, green = x / 256, blue = y mod 256.
QImage Pattern(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x % 256, x / 256, y % 256));
  return image;
}

// The picture column a drawn pixel shows.
int ColumnAt(const QImage& image, int x, int y) {
  // Column 319 is stored as red 63 and green 1, read back as 63 + 256.
  QRgb pixel = image.pixel(x, y);
  return qRed(pixel) + 256 * qGreen(pixel);
}
// Unambiguous only up to 256 rows; the pictures here have at most 240.
int RowAt(const QImage& image, int x, int y) { return qBlue(image.pixel(x, y)); }

class ZoomBoxTest : public ::testing::Test {
 protected:
  ZoomBoxTest() {
    QObject::connect(&box, &ZoomBox::Resize, [this] { ++resizes; });
    box.show();
  }
  // A fixed box whose client area is width x height.
  void MakeFixed(int width, int height) {
    box.SetAutoSize(false);
    box.resize(width + 4, height + 4);
  }
  ZoomBox box;
  int resizes = 0;
};

TEST_F(ZoomBoxTest, AutoSizeFitsTheZoomedPictureAndRaisesResizeAfterEveryLayout) {
  struct Case {
    int level;
    QSize view;
  };
  box.SetAutoSize(true);
  resizes = 0;
  box.SetPicture(Pattern(320, 240));
  EXPECT_GE(resizes, 1);
  for (Case c : {Case{0, {320, 240}}, Case{1, {640, 480}}, Case{-1, {160, 120}}}) {
    resizes = 0;
    box.SetZoomLevel(c.level);
    EXPECT_GE(resizes, 1) << c.level;
    EXPECT_EQ(box.View()->size(), c.view) << c.level;
    EXPECT_EQ(box.size(), c.view + QSize(4, 4)) << c.level;
    EXPECT_EQ(box.Image().size(), c.view) << c.level;
    EXPECT_FALSE(box.WidthScroll()->isVisible());
    EXPECT_FALSE(box.HeightScroll()->isVisible());
  }

  // A second picture of the same size is drawn and laid out again.
  box.SetZoomLevel(0);
  // Mirroring keeps the size but moves column 319 to the left edge, so a box that compared sizes
  // only would still show column 0.
  QImage second = Pattern(320, 240).mirrored(true, false);
  resizes = 0;
  box.SetPicture(second);
  EXPECT_GE(resizes, 1);
  EXPECT_EQ(ColumnAt(box.Image(), 0, 0), 319);
}

TEST_F(ZoomBoxTest, WithoutAPictureTheViewFillsTheClientArea) {
  MakeFixed(200, 150);
  EXPECT_EQ(box.View()->size(), QSize(200, 150));
  EXPECT_EQ(box.size(), QSize(204, 154));
  EXPECT_FALSE(box.WidthScroll()->isVisible());
  EXPECT_FALSE(box.HeightScroll()->isVisible());
}

TEST_F(ZoomBoxTest, FixedModeShowsBothBarsAndCentresOnACornerOrNearTheRightEdge) {
  MakeFixed(400, 300);
  box.SetZoomLevel(1);
  box.SetPicture(Pattern(320, 240));
  // The doubled picture, 640 x 480, overflows both ways, and each bar takes 17 pixels, leaving 383
  // x 283. Half of that rounds to 192 x 142, so the origin can go up to 320 - 192 = 128 and 240 -
  // 142 = 98.
  EXPECT_TRUE(box.WidthScroll()->isVisible());
  EXPECT_TRUE(box.HeightScroll()->isVisible());
  EXPECT_EQ(box.size(), QSize(404, 304));  // a fixed box keeps its size
  // Drawn 383 x 283 pixels at factor 2: 192 x 142 picture pixels.
  EXPECT_EQ(box.WidthScroll()->maximum(), 128);
  EXPECT_EQ(box.HeightScroll()->maximum(), 98);
  EXPECT_EQ(box.WidthScroll()->geometry(), QRect(2, 285, 383, 17));
  EXPECT_EQ(box.HeightScroll()->geometry(), QRect(385, 2, 17, 283));

  box.CenterOn(0, 0);
  EXPECT_EQ(box.Image().size(), QSize(383, 283));
  EXPECT_EQ(ColumnAt(box.Image(), 0, 0), 0);
  EXPECT_EQ(RowAt(box.Image(), 0, 0), 0);
  EXPECT_EQ(ColumnAt(box.Image(), 3, 0), 1);

  box.CenterOn(315, 120);  // near the right edge: pulled back so the last column shows
  // 315 - 96 = 219 would be past the limit, so the origin stays at 128, and pixel 382 shows 128 +
  // 191 = 319.
  EXPECT_EQ(ColumnAt(box.Image(), 382, 0), 319);
  EXPECT_EQ(ColumnAt(box.Image(), 0, 0), 128);
}

TEST_F(ZoomBoxTest, AnOddSourceWidthRoundsTheOriginUp) {
  MakeFixed(401, 300);
  box.SetPicture(Pattern(1000, 100));
  EXPECT_TRUE(box.WidthScroll()->isVisible());
  EXPECT_FALSE(box.HeightScroll()->isVisible());
  box.SetCenterX(500);  // 500 - 401/2 = 299.5, up to 300
  EXPECT_EQ(ColumnAt(box.Image(), 0, 0), 300);
  EXPECT_EQ(ColumnAt(box.Image(), 400, 0), 700);

  box.CenterOn(500, 50);  // the bar takes 300 and gives the centre back
  // With 599 as the bar's maximum, its value gives a centre of 500 + 300 - 299.5 = 500.5, rounded
  // to even 500.
  EXPECT_EQ(box.WidthScroll()->value(), 300);
  EXPECT_EQ(box.CenterX(), 500);
  EXPECT_EQ(ColumnAt(box.Image(), 0, 0), 300);

  box.WidthScroll()->setValue(1);  // the user scrolls: 500 + 1 - 599/2 = 201.5, to even 202
  EXPECT_EQ(box.CenterX(), 202);
  // The centre 202 in turn gives an origin of 202 - 200.5 = 1.5, rounded to 2.
  EXPECT_EQ(ColumnAt(box.Image(), 0, 0), 2);
}

TEST_F(ZoomBoxTest, MousePositionsAreDividedByTheZoomFactor) {
  box.SetAutoSize(true);
  box.SetZoomLevel(1);
  box.SetPicture(Pattern(320, 240));
  float x = 0, y = 0;
  int cx = 0, cy = 0, button = 0, clicks = 0, doubles = 0;
  QObject::connect(&box, &ZoomBox::MouseDown, [&](int b, int, float px, float py, int qx, int qy) {
    button = b;
    x = px;
    y = py;
    cx = qx;
    cy = qy;
  });
  QObject::connect(&box, &ZoomBox::Click, [&] { ++clicks; });
  QObject::connect(&box, &ZoomBox::DblClick, [&] { ++doubles; });
  QWidget* view = box.View();
  auto send = [view](QEvent::Type type, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(100, 50), view->mapToGlobal(QPointF(100, 50)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(view, &event);
  };
  send(QEvent::MouseButtonPress, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
  send(QEvent::MouseButtonDblClick, Qt::LeftButton);
  EXPECT_EQ(button, 1);
  EXPECT_FLOAT_EQ(x, 50);
  EXPECT_FLOAT_EQ(y, 25);
  // Picture coordinates are halved at factor 2, while the client coordinates come through
  // unscaled.
  EXPECT_EQ(cx, 100);
  EXPECT_EQ(cy, 50);
  // Press and release make the one click; the double-click event adds none.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(doubles, 1);
}

TEST_F(ZoomBoxTest, TheToolTipShowsOverThePicture) {
  box.setToolTip("Current still");
  // The tip is set on the box but asked of the view, the widget that shows the picture.
  EXPECT_EQ(box.View()->toolTip(), "Current still");
}

}  // namespace
}  // namespace vorlane
