// The motion timeline drawn into its image, and clicks on it.
#include <QTest>

#include "playback/widget/tests/widget_fixture.h"
#include "playback/widget/timeline_widget.h"

namespace vorlane {
namespace {

using testing::ControlTest;

class TimelineTest : public ControlTest {
 protected:
  TimelineWidget& Timeline() { return timeline; }
  // The drawn image at width x 20.
  const QImage& Draw(int width) {
    timeline.resize(width, 20);
    // Drawing directly means that a test neither waits for the redraw timer nor has to show the
    // widget.
    timeline.DrawNow();
    return timeline.Image();
  }
  static bool Red(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(255, 0, 0); }
  static bool Blue(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 255); }
  static int RedColumns(const QImage& image) {
    int columns = 0;
    // Bars grow from the bottom and are at least 2 pixels high, so the bottom row meets every one
    // of them.
    for (int x = 0; x < image.width(); ++x) columns += Red(image, x, image.height() - 1);
    return columns;
  }

  // Being a member of the derived fixture, it is built after the control whose core it uses and
  // destroyed before it.
  TimelineWidget timeline{control.Core()};
};

TEST_F(TimelineTest, OneBusyMinuteDrawsOneFullHeightColumn) {
  Load({{12, 34, 1, 1}, {12, 34, 2, 1}, {12, 34, 50, 3}});
  const QImage& image = Draw(400);
  EXPECT_EQ(RedColumns(image), 1);
  for (int y = 0; y < 20; ++y) EXPECT_TRUE(Red(image, 209, y)) << y;  // 400 x 754 / 1440
}

// Minutes 360 and 1080 hold stills, so SetTime() lands exactly on them. Their bars are in columns
// 100 and 300 too, which means the blue lines must be drawn over the red.
TEST_F(TimelineTest, MarkersAtSixAndEighteenStandAtAQuarterAndThreeQuarters) {
  LoadMinutes({300, 360, 700, 1080, 1200});
  control.SetTime(360);
  control.SetStartMarker();
  control.SetTime(1080);
  control.SetStopMarker();
  const QImage& image = Draw(400);
  for (int y = 0; y < 20; ++y) {
    EXPECT_TRUE(Blue(image, 100, y)) << y;
    EXPECT_TRUE(Blue(image, 300, y)) << y;
  }
  EXPECT_FALSE(Blue(image, 101, 0));
}

TEST_F(TimelineTest, AWideTimelineLeavesGapsBetweenMinutes) {
  LoadMinutes({600, 601, 602});
  // 2000 / 1440 is about 1.39 pixels a minute: minutes 600, 601 and 602 fall in columns 833, 834
  // and 836, and 835 belongs to none.
  const QImage& image = Draw(2000);
  EXPECT_EQ(RedColumns(image), 3);
  EXPECT_TRUE(Red(image, 833, 19));
  EXPECT_TRUE(Red(image, 834, 19));
  EXPECT_FALSE(Red(image, 835, 19));
  EXPECT_TRUE(Red(image, 836, 19));
}

TEST_F(TimelineTest, ZeroAndOnePixelTimelinesDrawAndTakeClicks) {
  LoadMinutes({600, 900});
  Draw(0);
  QTest::mouseClick(&timeline, Qt::LeftButton, {}, QPoint(0, 5));
  EXPECT_EQ(control.Time(), 600);  // ignored: the first still stays current

  const QImage& image = Draw(1);
  EXPECT_TRUE(Red(image, 0, 19));
  // On one pixel, x 1 asks for minute 1439 and finds the last still at 900, while x 0 asks for
  // minute 0 and finds the first at 600.
  QTest::mouseClick(&timeline, Qt::LeftButton, {}, QPoint(1, 5));
  EXPECT_EQ(control.Time(), 900);
  QTest::mouseClick(&timeline, Qt::LeftButton, {}, QPoint(0, 5));
  EXPECT_EQ(control.Time(), 600);
}

TEST_F(TimelineTest, AClickAtOrPastTheRightEdgeGoesToTheLatestMinuteWithStills) {
  LoadMinutes({100, 700, 1000});
  control.SetUpdateOnSeek(true);
  Draw(400);
  for (int x : {400, 460}) {
    control.SetTime(100);
    // This drops what SetTime() raised, so the log holds only the click's signal. Minute 1000 is
    // 16:40, as in the name.
    log.Take();
    QTest::mouseClick(&timeline, Qt::LeftButton, {}, QPoint(x, 5));
    EXPECT_EQ(control.Time(), 1000) << x;
    EXPECT_EQ(log.Take(), QStringList{"UpdateImage(20240315/20240315164000" + QString("1.jpg)")}) << x;
  }
}

TEST_F(TimelineTest, NothingIsDrawnWhileTheDayLoads) {
  LoadMinutes({600});
  // This has to be a copy: a reference would follow the widget's image, and the comparison below
  // would then prove nothing.
  const QImage before = Draw(400);
  control.StartImageLoad();
  timeline.resize(300, 20);
  timeline.DrawNow();
  EXPECT_EQ(timeline.Image(), before);
  control.FinishImageLoad();
  timeline.DrawNow();
  EXPECT_EQ(timeline.Image().width(), 300);
}

TEST_F(TimelineTest, RedrawRequestsCoalesceOnTheTenMillisecondTimer) {
  timeline.RequestRedraw();
  timeline.RequestRedraw();
  EXPECT_TRUE(timeline.RedrawTimer().isActive());
  EXPECT_TRUE(timeline.RedrawTimer().isSingleShot());
  EXPECT_EQ(timeline.RedrawTimer().interval(), 10);
}

}  // namespace
}  // namespace vorlane
