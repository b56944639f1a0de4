#include "app/ui/video/window_placement.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

TEST(PlaceClearTest, MovesOnlyWindowsThatCoverTheMainWindowOrLeaveTheScreen) {
  const QRect screen(0, 0, 1280, 1024);
  const QRect main(100, 100, 500, 200);  // x 100..599, y 100..299
  struct Case {
    const char* name;
    QRect window;
    QRect screen;
    QPoint place;
  } const cases[] = {
      {"ClearStays", QRect(700, 400, 320, 240), screen, QPoint(700, 400)},
      {"OverTheButtonsGoesRight", QRect(300, 150, 320, 240), screen, QPoint(608, 100)},
      {"OffTheScreenGoesRight", QRect(5000, 3000, 320, 240), screen, QPoint(608, 100)},
      {"NoRoomRightGoesBelow", QRect(300, 150, 700, 240), screen, QPoint(100, 308)},
      // Right of the main window it would be pushed back over it; below it fits.
      {"NarrowScreenGoesBelow", QRect(300, 150, 320, 240), QRect(0, 0, 800, 1024), QPoint(100, 308)},
      {"SecondScreenOnTheLeft", QRect(-900, 150, 320, 240), QRect(-1280, 0, 1280, 1024), QPoint(-900, 150)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlaceClear(c.window, main, {main}, c.screen), c.place);
  }
}

TEST(PlaceClearTest, TheMotionWindowKeepsClearOfTheLiveWindowToo) {
  const QRect screen(0, 0, 1920, 1080);
  const QRect main(0, 0, 600, 200);
  const QRect live(608, 0, 360, 300);
  // Stored on top of the live window: it goes right of it.
  EXPECT_EQ(PlaceClear(QRect(620, 20, 360, 300), live, {main, live}, screen), QPoint(976, 0));
}

}  // namespace
}  // namespace vorlane
