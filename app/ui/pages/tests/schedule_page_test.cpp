// The week grid's mouse editing, colours and scale, and the Scheduling page's load, rules and save.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/common/message_box.h"
#include "app/settings/settings.h"
#include "app/ui/pages/schedule_page.h"
#include "app/ui/pages/scheduler.h"
#include "platform/files/files.h"
#include "app/ui/pages/tests/page_round_trip.h"

namespace vorlane::testing {
namespace {

// Drives the week grid with real Qt mouse events and reads the result back as hex day strings and
// cell colours, then checks the page that edits those strings through a Settings object. A day is
// 384 hex digits, 16 for an hour. Grid tests turn a row and column into a point, click it and
// compare digits. Page tests fill the settings, call Load, work the controls, and call Check or
// Save, with message boxes caught by a fake. Load has to come first, since the page edits the
// values it loaded.
const std::string kZeros(16, '0');
// kPart is for a cell with some of its minutes on, and kShadow for a cell that is off itself but
// covers a shadowed minute.
const uint32_t kOff = 0xFFFFFF, kPart = 0xFF8080, kOn = 0xFF0000, kShadow = 0xE0E0E0;

// Fifteen digits carry four minutes each, the highest bit being the earliest minute, and the
// sixteenth is unused. Hour 8 starts at digit 128; there "003E" means minutes 10 to 14.
std::string HourGroup(const Scheduler& grid, int day, int hour) { return grid.DayData(day).substr(hour * 16, 16); }

class SchedulerTest : public ::testing::Test {
 protected:
  // The grid starts empty and at interval 0, which is one column per hour.
  void SetUp() override { grid_.show(); }
  // Column of an hour's slot at the grid's interval.
  int Column(int hour, int slot = 0) const {
    // Intervals 0 to 3 give 1, 2, 4 and 12 slots an hour. Column 0 holds the day names, hence the
    // added 1: at half-hours, hour 8 slot 1 is column 1 + 16 + 1 = 18.
    const int perHour = grid_.Columns() / 24;
    return 1 + hour * perHour + slot;
  }
  // Scrolls the column into view and returns its centre.
  QPoint At(int row, int column) {
    QPoint point = grid_.CellCentre(row, column);
    if (point.x() > grid_.width() - 4) {
      // Moves the bar by the cell's distance from the middle of the grid. The bar limits the value
      // to its own range, so a cell near the end of the day may land off centre.
      grid_.ScrollBar()->setValue(grid_.ScrollBar()->value() + point.x() - grid_.width() / 2);
      // Scrolling has moved the cell, so the first point no longer lies on it.
      point = grid_.CellCentre(row, column);
    }
    return point;
  }
  void Click(int row, int column) { QTest::mouseClick(&grid_, Qt::LeftButton, {}, At(row, column)); }

  Scheduler grid_;
};

TEST_F(SchedulerTest, DayDataPadsAndShowsPartialHours) {
  // Two digits switch on minutes 0 to 7, so the cell of the first hour is partly on. The rest of
  // the day is filled with zeros on the right.
  grid_.SetDayData(1, "FF");
  EXPECT_EQ(grid_.DayData(1), "FF" + std::string(382, '0'));
  EXPECT_EQ(grid_.CellColour(1, 0, 0), kPart);
  // Data that is too long is cut to the 384 digits of a day.
  grid_.SetDayData(2, std::string(500, 'F'));
  EXPECT_EQ(grid_.DayData(2).size(), 384u);
}

TEST_F(SchedulerTest, HalfHourlyClickSetsAndClearsTheSlot) {
  grid_.SetInterval(1);
  Click(2, Column(8, 1));  // Monday 08:30
  // Minutes 30 to 59: the eighth digit covers 28 to 31 and so is 3, seven F digits follow for 32
  // to 59, and the unused digit stays 0.
  EXPECT_EQ(HourGroup(grid_, 2, 8), "00000003FFFFFFF0");
  // 8 * 16 + 7 = 135 is the first digit set, so nothing earlier in the day was touched.
  EXPECT_EQ(grid_.DayData(2).find_first_not_of('0'), 8u * 16 + 7);
  Click(2, Column(8, 1));
  EXPECT_EQ(grid_.DayData(2), std::string(384, '0'));
}

TEST_F(SchedulerTest, HourlyClickOnAPartCellSetsTheHourThenClearsIt) {
  grid_.SetDayData(3, std::string(10 * 16, '0') + "F000000000000005");  // 10:00-10:03 and the unused digit
  EXPECT_EQ(grid_.CellColour(3, 10, 0), kPart);
  Click(3, Column(10));
  // A partly set cell counts as off when clicked, so the first click fills it. The unused digit
  // keeps its 5 through both clicks, and it has no effect on the colour.
  EXPECT_EQ(HourGroup(grid_, 3, 10), "FFFFFFFFFFFFFFF5");
  EXPECT_EQ(grid_.CellColour(3, 10, 0), kOn);
  Click(3, Column(10));
  EXPECT_EQ(HourGroup(grid_, 3, 10), "0000000000000005");
  EXPECT_EQ(grid_.CellColour(3, 10, 0), kOff);
}

TEST_F(SchedulerTest, DragSetsABlock) {
  // Both points are taken before the press, so they fit together as long as finding the second one
  // does not scroll the grid.
  const QPoint from = At(4, Column(9));  // Wednesday 09:00
  const QPoint to = At(6, Column(17));   // Friday 17:00
  QTest::mousePress(&grid_, Qt::LeftButton, {}, from);
  // A move has no button of its own, so the held left button goes in the separate buttons
  // argument; that is what marks it as a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(to), grid_.mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(&grid_, &move);
  QTest::mouseRelease(&grid_, Qt::LeftButton, {}, to);
  for (int day = 1; day <= 7; ++day) {
    for (int hour = 0; hour < 24; ++hour) {
      // Both corners belong to the block: 3 days by 9 hours, with the 17:00 hour included. The
      // rest of the week must stay off.
      const bool on = day >= 4 && day <= 6 && hour >= 9 && hour <= 17;
      EXPECT_EQ(HourGroup(grid_, day, hour), on ? "FFFFFFFFFFFFFFF0" : kZeros) << day << " " << hour;
    }
  }
}

TEST_F(SchedulerTest, DayNameTakesTheDayAndAllTheWeek) {
  // Column 0 is the day name, and a click there switches the whole day.
  Click(2, 0);
  std::string fullDay;
  for (int hour = 0; hour < 24; ++hour) fullDay += "FFFFFFFFFFFFFFF0";
  EXPECT_EQ(grid_.DayData(2), fullDay);
  EXPECT_EQ(grid_.DayData(1), std::string(384, '0'));
  Click(0, 0);  // "All": the anchor (Sunday 00:00) is off, so the week is set
  for (int day = 1; day <= 7; ++day) EXPECT_EQ(HourGroup(grid_, day, 23), "FFFFFFFFFFFFFFF0");
  // Sunday 00:00 is now on, so the same click clears the week.
  Click(0, 0);
  for (int day = 1; day <= 7; ++day) EXPECT_EQ(grid_.DayData(day), std::string(384, '0'));
}

TEST_F(SchedulerTest, IntervalNeverChangesTheData) {
  grid_.SetInterval(3);
  Click(2, Column(8, 2));  // Monday 08:10-08:14
  const std::string monday = grid_.DayData(2);
  // Slot 2 of the five-minute view is minutes 10 to 14: the third digit covers 8 to 11 and gives
  // 3, the fourth covers 12 to 15 and gives E.
  EXPECT_EQ(HourGroup(grid_, 2, 8), "003E000000000000");
  // Goes through coarser views that cannot show five minutes exactly and ends on the hourly one,
  // where the colour check below expects a partly set cell.
  for (int interval : {0, 1, 2, 3, 0}) {
    grid_.SetInterval(interval);
    EXPECT_EQ(grid_.DayData(2), monday);
  }
  EXPECT_EQ(grid_.CellColour(2, 8, 0), kPart);
}

TEST_F(SchedulerTest, CellColours) {
  grid_.SetDayData(1, "FFFFFFFC00000000" + kZeros + "0000000000000001");  // hour 2: the unused digit alone is off
  grid_.SetShadowData(1, kZeros + "0000000000000010");                     // hour 1: minute 59 shadowed
  struct Case {
    int interval, hour, slot;
    uint32_t colour;
  };
  // Hour 0 has its first 30 minutes on: part of the hour, all of half-hour 0, and all of quarter 1
  // (15 to 29) but none of quarter 2. In the five-minute view slot 11 covers 55 to 59 and meets
  // the shadowed minute, while slot 10 ends at 54.
  const Case cases[] = {{0, 0, 0, kPart}, {1, 0, 0, kOn},  {1, 0, 1, kOff},     {2, 0, 1, kOn}, {2, 0, 2, kOff},
                        {0, 1, 0, kShadow}, {3, 1, 11, kShadow}, {3, 1, 10, kOff}, {0, 2, 0, kOff}};
  for (const Case& c : cases) {
    // The slot number is read at the current interval, so the interval is set before the colour is
    // asked for.
    grid_.SetInterval(c.interval);
    EXPECT_EQ(grid_.CellColour(1, c.hour, c.slot), c.colour) << c.interval << " " << c.hour << " " << c.slot;
  }
}

TEST_F(SchedulerTest, TimeScaleMarks) {
  const std::vector<ScaleMark> hourly = grid_.ScaleMarks();
  // Hours 0 to 24 inclusive, as the end of the day has a mark too.
  ASSERT_EQ(hourly.size(), 25u);
  std::vector<std::string> labels;
  for (const ScaleMark& mark : hourly) labels.push_back(mark.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"moon", "", "", "", "4", "", "", "", "8", "", "", "", "sun", "", "",
                                              "", "16", "", "", "", "20", "", "", "", "moon"}));
  EXPECT_TRUE(hourly[2].fullTick);
  EXPECT_FALSE(hourly[3].fullTick);

  grid_.SetInterval(3);
  std::vector<int> seen;
  // Half a page per step makes neighbouring views overlap, so no hour can fall between two of
  // them.
  for (int value = 0; value <= grid_.ScrollBar()->maximum(); value += grid_.ScrollBar()->pageStep() / 2) {
    grid_.ScrollBar()->setValue(value);
    for (const ScaleMark& mark : grid_.ScaleMarks()) {
      if (mark.hour != 0 && mark.hour != 12 && mark.hour != 24) {
        EXPECT_EQ(mark.label, std::to_string(mark.hour));
      }
      seen.push_back(mark.hour);
    }
  }
  // The loop can stop short of the maximum, so the right end is looked at separately.
  grid_.ScrollBar()->setValue(grid_.ScrollBar()->maximum());
  for (const ScaleMark& mark : grid_.ScaleMarks()) seen.push_back(mark.hour);
  for (int hour = 0; hour <= 24; ++hour) EXPECT_NE(std::find(seen.begin(), seen.end(), hour), seen.end()) << hour;
  grid_.ScrollBar()->setValue(0);
  // Marks are returned for the visible part of the day, and at five minutes a slot the whole day
  // does not fit.
  EXPECT_LT(grid_.ScaleMarks().size(), 25u);

  grid_.SetInterval(2);
  for (const ScaleMark& mark : grid_.ScaleMarks()) {
    // At quarter-hours the even hours are numbered and the odd ones are blank; 0, 12 and 24 are
    // left out because they carry symbols.
    if (mark.hour % 2 == 0 && mark.hour % 12 != 0) {
      EXPECT_EQ(mark.label, std::to_string(mark.hour));
    }
    if (mark.hour % 2 == 1) {
      EXPECT_EQ(mark.label, "");
    }
  }
}

TEST_F(SchedulerTest, DisabledGridIgnoresTheMouse) {
  grid_.SetEnabled(false);
  Click(2, Column(8));
  EXPECT_EQ(grid_.DayData(2), std::string(384, '0'));
}

class SchedSetTest : public ::testing::Test {
 protected:
  SchedSetTest() : boxes_(messages_) {
    // The settings keep a pointer to folders_, which is declared before settings_ and so outlives
    // it.
    folders_ = Folders::Of(dir_.path().toStdString() + "/");
    MakePath(folders_.ProfilesFolder);
    // The names go straight after the folder path, which ends in a separator. Empty files are
    // enough, as the page lists profiles by name.
    for (const char* name : {"Vorlane", "Night", "night shift"}) CreateEmptyFile(folders_.ProfilesFolder + name);
    settings_.SetServices(SettingsServices{.folders = &folders_});
  }

  QTemporaryDir dir_;
  Folders folders_;
  Settings settings_;
  FakeMessageService messages_;
  ScopedMessageService boxes_;
};

TEST_F(SchedSetTest, SavesEveryFieldItLoaded) {
  // Each day has a different hour switched on.
  auto day = [](int hour) { return std::string(hour * 16, '0') + std::string(16, 'F') + std::string((23 - hour) * 16, '0'); };
  // Each hour is filled with sixteen F digits, so the unused digit has to survive as well. Day 3,
  // for example, is 48 zeros, 16 F digits and 320 zeros.
  ExpectEveryFieldComesBack(settings_,
                            {{"ScheduleEnabled", true},
                             {"ScheduleDay1", day(1)},
                             {"ScheduleDay2", day(2)},
                             {"ScheduleDay3", day(3)},
                             {"ScheduleDay4", day(4)},
                             {"ScheduleDay5", day(5)},
                             {"ScheduleDay6", day(6)},
                             {"ScheduleDay7", day(7)},
                             {"ScheduleFinishAction", int64_t{2}},
                             {"ScheduleFinishProfile", std::string("night shift")}},
                            [&](const std::function<void()>& changeBehindThePage) {
                              SchedSet page(settings_);
                              page.Load();
                              // The settings change between Load and Save, so the saved values
                              // must come from the page and not from what the settings happen to
                              // hold.
                              changeBehindThePage();
                              page.Save();
                            });
}

TEST_F(SchedSetTest, LoadsListsProfilesAndSaves) {
  settings_.ScheduleEnabled = true;
  settings_.ScheduleDay2 = "FF";
  settings_.ScheduleDay3 = "";
  settings_.ScheduleFinishAction = 2;
  // Differs in case from the file "Night". The page still finds it, and Save stores the spelling
  // from the list.
  settings_.ScheduleFinishProfile = "NIGHT";
  SchedSet page(settings_);
  page.Load();
  EXPECT_EQ(page.FinishProfile()->count(), 3);
  EXPECT_EQ(page.FinishProfile()->currentText(), "Night");
  EXPECT_TRUE(page.FinishOption(2)->isChecked());
  EXPECT_TRUE(page.FinishProfile()->isEnabled());
  EXPECT_TRUE(page.IntervalOption(0)->isChecked());
  EXPECT_EQ(page.Grid()->CellColour(3, 5, 0), 0xFFFFFFu);
  EXPECT_EQ(page.Check(false), std::optional<bool>(true));
  page.Save();
  // Short and empty days come back from the grid at their full 384 digits.
  EXPECT_EQ(settings_.ScheduleDay2, "FF" + std::string(382, '0'));
  EXPECT_EQ(settings_.ScheduleDay3, std::string(384, '0'));
  EXPECT_EQ(settings_.ScheduleFinishProfile, "Night");
  EXPECT_EQ(page.Title(), std::optional<std::string>("Scheduling"));
  EXPECT_EQ(page.HelpID(), std::optional<int32_t>(33));
}

TEST_F(SchedSetTest, ExactCaseWinsAndAMissingProfileSelectsNothing) {
  settings_.ScheduleFinishProfile = "night shift";
  SchedSet page(settings_);
  page.Load();
  EXPECT_EQ(page.FinishProfile()->currentText(), "night shift");
  settings_.ScheduleEnabled = true;
  settings_.ScheduleFinishAction = 2;
  settings_.ScheduleFinishProfile = "Gone";
  // The page is loaded again with "night shift" still selected, so Load has to clear the old
  // selection when it finds no match.
  page.Load();
  EXPECT_EQ(page.FinishProfile()->currentIndex(), -1);
  EXPECT_EQ(page.Check(false), std::optional<bool>(false));
  ASSERT_EQ(messages_.Requests().size(), 1u);
  EXPECT_EQ(messages_.Requests()[0].prompt, "You need to select a profile to load when finished");
  // With true, Check gives the same answer but shows no message, so the count stays at 1.
  EXPECT_EQ(page.Check(true), std::optional<bool>(false));
  EXPECT_EQ(messages_.Requests().size(), 1u);
}

TEST_F(SchedSetTest, SchedulingOffDisablesAndAcceptsAnything) {
  settings_.ScheduleEnabled = false;
  // Action 2 with a missing profile would fail Check if scheduling were on.
  settings_.ScheduleFinishAction = 2;
  settings_.ScheduleFinishProfile = "Gone";
  SchedSet page(settings_);
  page.Load();
  EXPECT_FALSE(page.Grid()->Enabled());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(page.IntervalOption(i)->isEnabled());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(page.FinishOption(i)->isEnabled());
  EXPECT_FALSE(page.FinishProfile()->isEnabled());
  EXPECT_EQ(page.Check(false), std::optional<bool>(true));
  page.EnabledBox()->click();
  EXPECT_TRUE(page.Grid()->Enabled());
  // Finish option 2 is still selected from the load, so switching scheduling on enables the
  // profile list too. Option 1 needs no profile and disables it again.
  EXPECT_TRUE(page.FinishProfile()->isEnabled());
  page.FinishOption(1)->click();
  EXPECT_FALSE(page.FinishProfile()->isEnabled());
}

TEST_F(SchedSetTest, SavingWithSchedulingOffMakesTheArchiveDaily) {
  struct Case {
    int16_t before, after;
  };
  // Whatever the value was, it ends as 2. With scheduling on, as checked after the loop, Save
  // leaves it alone.
  for (const Case& c : {Case{0, 2}, Case{1, 2}, Case{2, 2}}) {
    settings_.ScheduleEnabled = false;
    settings_.ArchiveWhen = c.before;
    SchedSet page(settings_);
    page.Load();
    page.Save();
    EXPECT_EQ(settings_.ArchiveWhen, c.after);
  }
  settings_.ScheduleEnabled = true;
  settings_.ArchiveWhen = 1;
  SchedSet page(settings_);
  page.Load();
  page.Save();
  EXPECT_EQ(settings_.ArchiveWhen, 1);
}

TEST_F(SchedSetTest, IntervalOptionsChangeOnlyTheView) {
  // The interval options are disabled while scheduling is off, and click() does nothing on a
  // disabled button.
  settings_.ScheduleEnabled = true;
  SchedSet page(settings_);
  page.Load();
  page.IntervalOption(3)->click();
  EXPECT_EQ(page.Grid()->Interval(), 3);
  page.IntervalOption(0)->click();
  EXPECT_EQ(page.Grid()->Interval(), 0);
}

}  // namespace
}  // namespace vorlane::testing
