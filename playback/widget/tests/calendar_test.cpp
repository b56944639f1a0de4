// The calendar: its grid, the day-folder marks, where it opens, its clicks, and the player's
// calendar button.
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include "playback/playback_core.h"
#include "playback/widget/calendar_popup.h"
#include "playback/widget/tests/widget_fixture.h"

namespace vorlane {
namespace {

using namespace std::chrono_literals;

// The grid as rows of cells, for comparing.
std::vector<std::vector<int32_t>> Rows(const CalendarGrid& grid) {
  std::vector<std::vector<int32_t>> rows(CalendarRows);
  for (int32_t row = 0; row < CalendarRows; ++row) {
    for (int32_t column = 0; column < CalendarColumns; ++column) rows[row].push_back(grid.Cell(column, row));
  }
  return rows;
}

// Weeks start on Sunday, so the 1st sits in column 6 and the month needs 6 + 31 = 37 cells. The
// grid has 35, so the 30th and 31st wrap to the first two cells of row 0.
TEST(CalendarGridTest, ASixthWeekWrapsIntoTheFirstRow) {
  // March 2025 has 31 days and starts on a Saturday.
  const CalendarGrid grid = BuildCalendarGrid(testing::DayNumberOf(2025, 3, 12));
  const std::vector<std::vector<int32_t>> expected = {{30, 31, 0, 0, 0, 0, 1},
                                                      {2, 3, 4, 5, 6, 7, 8},
                                                      {9, 10, 11, 12, 13, 14, 15},
                                                      {16, 17, 18, 19, 20, 21, 22},
                                                      {23, 24, 25, 26, 27, 28, 29}};
  EXPECT_EQ(Rows(grid), expected);
  EXPECT_EQ(grid.selectedDay, 12);
  EXPECT_EQ(grid.Cell(1, 0), grid.cells[5]);  // cell index = column x 5 + row
}

// With no offset, 28 days fill exactly four rows, and the fifth must stay all zeros.
TEST(CalendarGridTest, ACommonFebruaryFromSundayFillsFourRows) {
  // February 2015 starts on a Sunday.
  const CalendarGrid grid = BuildCalendarGrid(testing::DayNumberOf(2015, 2, 1));
  const std::vector<std::vector<int32_t>> rows = Rows(grid);
  EXPECT_EQ(rows[0], (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(rows[3], (std::vector<int32_t>{22, 23, 24, 25, 26, 27, 28}));
  EXPECT_EQ(rows[4], std::vector<int32_t>(7, 0));
}

// The last argument picks the folder form: false for an eight-digit name, true for a six-digit
// one. Each form must ignore the other's folders.
TEST(CalendarGridTest, MarksDaysWithAFolderOfTheirForm) {
  testing::Sandbox box;
  testing::MakeFolder(box / "20240305");
  testing::MakeFolder(box / "240309");
  testing::Touch(box / "20240307");  // a file is no day folder
  testing::MakeFolder(box / "20240400");
  const std::array<bool, 32> four = DayFolderMarks(box.Path(), 2024, 3, false);
  // The trailing slash checks that the path works with or without one.
  const std::array<bool, 32> two = DayFolderMarks(box.Path() + "/", 2024, 3, true);
  for (int32_t day = 0; day < 32; ++day) {
    EXPECT_EQ(four[day], day == 5) << day;
    EXPECT_EQ(two[day], day == 9) << day;
  }
  // Folder 20240400 marks slot 0, so the day digits are used as an index even when no such day
  // exists.
  EXPECT_TRUE(DayFolderMarks(box.Path(), 2024, 4, false)[0]);
  const std::array<bool, 32> none{};
  EXPECT_EQ(DayFolderMarks("", 2024, 3, false), none);
  // A missing history folder gives no marks rather than an error.
  EXPECT_EQ(DayFolderMarks(box / "missing", 2024, 3, false), none);
}

// A unit is 1.5 by 2 pixels, so the work area is 500 units high and the calendar 138 by 184
// pixels. Below the text it starts 2 units under the bottom edge: 110 + 2 = 112 units, or 224
// pixels. Above, it starts at 485 - 90 = 395 units, or 790 pixels.
TEST(CalendarGridTest, OpensBelowTheDateTextOrAboveItNearTheBottom) {
  const QRect work(0, 0, 1000, 1000);
  const QSizeF unit(1.5, 2.0);
  // Text 30 x 20 pixels at (150, 200): 100, 110 in units from its top; 92 x 92 units.
  EXPECT_EQ(CalendarPlacement(QRect(150, 200, 30, 20), work, unit), QRect(150, 224, 138, 184));
  // Text bottom 990 / 2 = 495 units: 495 + 90 runs past 500, so 90 units above its top.
  EXPECT_EQ(CalendarPlacement(QRect(150, 970, 30, 20), work, unit), QRect(150, 790, 138, 184));
  // Just fitting: bottom 820 px is 410 units, 410 + 90 = 500.
  EXPECT_EQ(CalendarPlacement(QRect(0, 800, 30, 20), work, unit).top(), 824);
}

// Opens the calendar on a given date and clicks days by their cells. The fake clock moves only by
// Advance, so the tests set the time between clicks exactly.
class CalendarPopupTest : public ::testing::Test {
 protected:
  std::unique_ptr<CalendarPopup> Open(int year, int month, int day) {
    CalendarRequest request;
    request.shown.day = day;
    request.shown.month = month;
    request.shown.year = year;
    request.clock = &clock;
    // The popup works with the fixture's clock, so it must not outlive the fixture.
    return std::make_unique<CalendarPopup>(request);
  }
  // Where a day of the shown month sits.
  static std::pair<int32_t, int32_t> CellOf(const CalendarPopup& popup, int32_t day) {
    for (int32_t column = 0; column < CalendarColumns; ++column) {
      for (int32_t row = 0; row < CalendarRows; ++row) {
        if (popup.Grid().Cell(column, row) == day) return {column, row};
      }
    }
    // Click passes this pair on unchecked, so tests must ask for days that the shown month has.
    return {-1, -1};
  }
  static void Click(CalendarPopup& popup, int32_t day) {
    const auto [column, row] = CellOf(popup, day);
    popup.PressCell(column, row);
    popup.ReleaseCell(column, row);
  }

  FakeClock clock{testing::LocalTime(2024, 6, 1)};
};

// The click at 0 ms arms day 20 and has lapsed by 2500 ms, when the second arms it again. At 4499
// ms the window is still open, but the click is on day 21 and arms that instead. The click at 4999
// ms completes the pair.
TEST_F(CalendarPopupTest, TwoClicksOnOneDayWithinTwoSecondsClose) {
  auto popup = Open(2024, 3, 15);
  QSignalSpy finished(popup.get(), &QDialog::finished);
  Click(*popup, 20);
  EXPECT_EQ(popup->Chosen().day, 20);
  clock.Advance(2500ms);
  Click(*popup, 20);  // the first has lapsed: this one arms again
  EXPECT_EQ(finished.count(), 0);
  clock.Advance(1999ms);
  Click(*popup, 21);  // another day arms for that day
  EXPECT_EQ(finished.count(), 0);
  clock.Advance(500ms);
  Click(*popup, 21);
  EXPECT_EQ(finished.count(), 1);
  EXPECT_EQ(popup->Chosen().dayNumber, testing::DayNumberOf(2024, 3, 21));
}

// The date the calendar opened with must survive.
TEST_F(CalendarPopupTest, APressAndReleaseOnDifferentDaysSelectsNothing) {
  auto popup = Open(2024, 3, 15);
  const auto [column, row] = CellOf(*popup, 10);
  const auto [otherColumn, otherRow] = CellOf(*popup, 11);
  popup->PressCell(column, row);
  popup->ReleaseCell(otherColumn, otherRow);
  EXPECT_EQ(popup->Chosen().day, 15);
}

// February 2024 has 29 days, so its 31st becomes 2 March; in 2023 the 29th becomes 1 March. The
// month list and the chosen date can therefore name different months.
TEST_F(CalendarPopupTest, TheLastDayRollsOnWhenTheMonthIsShorter) {
  auto popup = Open(2024, 1, 31);
  popup->MonthList()->setCurrentIndex(1);  // February
  EXPECT_EQ(popup->Chosen().dayNumber, testing::DayNumberOf(2024, 3, 2));
  EXPECT_EQ(popup->Chosen().month, 3);
  EXPECT_EQ(popup->MonthList()->currentIndex(), 1);  // the list keeps the month chosen

  auto leap = Open(2024, 2, 29);
  leap->YearBox()->setValue(2023);
  EXPECT_EQ(leap->Chosen().dayNumber, testing::DayNumberOf(2023, 3, 1));
  leap->YearBox()->setValue(1969);  // outside the range: kept at 1970
  EXPECT_EQ(leap->Chosen().year, 1970);
}

// The request counts months from 1 and the list from 0, so month 2 must select the second entry.
TEST_F(CalendarPopupTest, NamesTheMonthsInTheUsersLanguage) {
  CalendarRequest request;
  request.shown.month = 2;
  request.locale = QLocale(QLocale::Japanese, QLocale::Japan);
  CalendarPopup japanese(request);
  EXPECT_EQ(japanese.MonthList()->count(), 12);
  EXPECT_EQ(japanese.MonthList()->itemText(0), QString::fromUtf8("1月"));
  EXPECT_EQ(japanese.MonthList()->currentText(), QString::fromUtf8("2 月"));
  request.locale = QLocale(QLocale::French, QLocale::France);
  EXPECT_EQ(CalendarPopup(request).MonthList()->currentText(), "Fevrier");
}

TEST_F(CalendarPopupTest, TodayShowsTheClocksDate) {
  auto popup = Open(2020, 5, 5);
  popup->ShowToday();
  EXPECT_EQ(popup->Chosen().dayNumber, testing::DayNumberOf(2024, 6, 1));
  // Index 5 is June, as the list counts from 0.
  EXPECT_EQ(popup->MonthList()->currentIndex(), 5);
  EXPECT_EQ(popup->YearBox()->value(), 2024);
}

// ---- The player's calendar button, with the chooser answered by the test

class ScriptedChooser : public CalendarChooser {
 public:
  // Returns at once instead of waiting for a user. Each request is kept for checking, and
  // whileOpen runs at the point where a real calendar would be open.
  DayDate Choose(const CalendarRequest& request) override {
    requests.push_back(request);
    if (whileOpen) whileOpen();
    DayDate date;
    date.dayNumber = answer;
    date.FromDayNumber();
    return date;
  }
  int32_t answer = 1;
  std::function<void()> whileOpen;
  std::vector<CalendarRequest> requests;
};

// Puts the scripted chooser in place of the pop-up and prepares two days, so a test decides by its
// answer whether the day changes.
class CalendarButtonTest : public testing::ControlTest {
 protected:
  void SetUp() override {
    Dialog().SetCalendarChooser(&chooser);
    LoadMinutes({600, 601, 602});
    // 16 March gets a folder and an index of its own, so that choosing it has something to load.
    testing::MakeFolder(box / "20240316");
    WriteFileBytes(box / "20240316/index.dat", Bytes{8, 0, 0, 1});
  }
  // The dialog holds just a pointer to this, and it is destroyed before the base fixture, so no
  // calendar may open during teardown.
  ScriptedChooser chooser;
};

// An empty log shows that nothing was loaded or displayed. The focus must move to the speed slider
// even so.
TEST_F(CalendarButtonTest, TheSameDayDoesNotReload) {
  chooser.answer = testing::DayNumberOf(2024, 3, 15);
  Dialog().OpenCalendar();
  ASSERT_EQ(chooser.requests.size(), 1u);
  EXPECT_EQ(chooser.requests[0].shown.day, 15);
  EXPECT_EQ(chooser.requests[0].historyDir, box.Path() + "/");
  EXPECT_EQ(chooser.requests[0].dateText, static_cast<QWidget*>(Dialog().DateText()));
  EXPECT_TRUE(log.Take().isEmpty());
  EXPECT_EQ(Dialog().focusWidget(), Dialog().SpeedSlider());
}

// The whole log is compared, so a second reload would fail the test through its extra entries.
TEST_F(CalendarButtonTest, AnotherDayReloadsOnceAndFocusesTheSpeedSlider) {
  chooser.answer = testing::DayNumberOf(2024, 3, 16);
  Dialog().OpenCalendar();
  const QStringList expected = {"LoadingSequence(0)", "LoadingSequence(2)", "UpdateImage(20240316/202403160800001.jpg)"};
  EXPECT_EQ(log.Take(), expected);
  EXPECT_EQ(control.Date(), testing::DayNumberOf(2024, 3, 16));
  EXPECT_EQ(Dialog().DateText()->text(), "16/03/2024");
  EXPECT_EQ(control.Images(), 2);
  EXPECT_EQ(Dialog().focusWidget(), Dialog().SpeedSlider());
}

// The answer is the day already shown, so no reload adds entries to the log. Take first drains
// what Play has logged.
TEST_F(CalendarButtonTest, NoPlayStepRunsWhileItIsOpen) {
  control.SetUpdateOnSeek(true);
  control.Play();
  log.Take();
  chooser.answer = testing::DayNumberOf(2024, 3, 15);
  chooser.whileOpen = [this] {
    // This runs inside Choose, while OpenCalendar has the core marked busy.
    control.Core().PlayStep();
  };
  Dialog().OpenCalendar();
  EXPECT_TRUE(log.Take().isEmpty());
  // The same call logs one entry once the calendar is closed, which shows that the silence before
  // came from the busy mark and not from playback having stopped.
  control.Core().PlayStep();
  EXPECT_EQ(log.Take().size(), 1);
}

}  // namespace
}  // namespace vorlane
