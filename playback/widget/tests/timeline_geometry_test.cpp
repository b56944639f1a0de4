// The timeline's arithmetic: bars, marker lines, clicks and the hour labels.
#include <gtest/gtest.h>

#include "playback/widget/timeline_geometry.h"

namespace vorlane {
namespace {

TEST(TimelineGeometry, LabelsFollowTheWidthInDialogUnits) {
  // 400 pixels wide where 100 dialog units are 150 pixels.
  const TimelineRowUnits row = LayoutTimelineRow(400, 150, false);
  // 100 units are 150 pixels, so (400 - 15) / 1.5 = 256.67, cut to 256. A sixth of that is 42.67,
  // which puts the second label at 42.67 - 2 = 40. The last stands at 256 - 10, or 256 - 8 in the
  // Asian layout.
  EXPECT_EQ(row.timelineUnits, 256);
  const std::array<int32_t, 7> labels = {5, 40, 83, 126, 168, 211, 246};
  EXPECT_EQ(row.hourLabelUnits, labels);
  EXPECT_EQ(LayoutTimelineRow(400, 150, true).hourLabelUnits[6], 248);
}

TEST(TimelineGeometry, OneBusyMinuteIsOneFullHeightBar) {
  std::array<int32_t, TimelineMinutes> counts{};
  counts[754] = 9;
  counts[100] = 1;
  const std::vector<TimelineBar> bars = TimelineBars(counts, 400, 20);
  ASSERT_EQ(bars.size(), 2u);
  // 400 x 100 / 1440 = 27.8 gives column 27, and minute 754 gives 209.4, column 209.
  EXPECT_EQ(bars[0].x, 27);
  EXPECT_EQ(bars[0].height, 2);  // 1 x 20 / 9 is 2 at least
  EXPECT_EQ(bars[1].x, 209);
  EXPECT_EQ(bars[1].height, 20);
}

TEST(TimelineGeometry, ColumnsSumTheirMinutes) {
  std::array<int32_t, TimelineMinutes> counts{};
  counts[0] = counts[1] = counts[2] = 1;  // all in column 0 of a 400-pixel timeline
  counts[720] = 1;
  const std::vector<TimelineBar> bars = TimelineBars(counts, 400, 30);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].height, 30);
  EXPECT_EQ(bars[1].x, 200);
  // Column 0 sums three stills and sets the full height of 30, so the single still at noon gets 1
  // x 30 / 3 = 10.
  EXPECT_EQ(bars[1].height, 10);
  EXPECT_TRUE(TimelineBars(counts, 0, 30).empty());
}

TEST(TimelineGeometry, MarkersStandAtTheirShareOfTheWidth) {
  EXPECT_EQ(MarkerX(360, 400), 100);
  EXPECT_EQ(MarkerX(1080, 400), 300);
  EXPECT_EQ(MarkerX(0, 400), 0);
}

TEST(TimelineGeometry, ClicksAreClampedToTheTimeline) {
  struct Case {
    int32_t x, width;
    std::optional<int32_t> minute;
  };
  // With a width of 1, x 1 works out at minute 1440 and is held to 1439. 450 of 400 counts as 400,
  // and -20 as 0.
  for (const Case& c : {Case{0, 0, std::nullopt}, Case{5, -3, std::nullopt}, Case{0, 1, 0}, Case{1, 1, 1439},
                        Case{400, 400, 1439}, Case{450, 400, 1439}, Case{-20, 400, 0}, Case{100, 400, 360},
                        Case{1000, 2000, 720}}) {
    EXPECT_EQ(ClickMinute(c.x, c.width), c.minute) << c.x << " of " << c.width;
  }
}

}  // namespace
}  // namespace vorlane
