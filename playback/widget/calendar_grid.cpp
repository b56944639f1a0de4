/*
 * Does the calendar's calculations without touching a widget: which day stands in which cell,
 * which days have a folder, and where the window goes. The grid comes from a day number alone and
 * the folder marks from the file system. The three functions share no state and may be called in
 * any order.
 */
#include "playback/widget/calendar_grid.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>

namespace vorlane {
namespace {

constexpr double kPopupUnits = 92;
constexpr double kBelowOffsetUnits = 12;
constexpr double kAboveOffsetUnits = 90;

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

CalendarGrid BuildCalendarGrid(int32_t dayNumber) {
  CalendarGrid grid;
  grid.date.dayNumber = dayNumber;
  grid.date.FromDayNumber();
  grid.selectedDay = grid.date.day;
  const int32_t length = DayDate::DaysInMonth(grid.date.month, grid.date.year);
  int32_t counter = 0;
  for (int32_t row = 0; row < CalendarRows; ++row) {
    for (int32_t column = 0; column < CalendarColumns; ++column) {
      if (row == 0 && column == grid.date.firstWeekday - 1) counter = 1;
      if (counter >= 1 && counter <= length) {
        grid.cells[static_cast<size_t>(column * CalendarRows + row)] = counter;
        ++counter;
      }
    }
  }
  // A 31-day month whose first falls in the last column fills 29 cells, so 30 and 31 go to columns
  // 0 and 1 of row 0.
  for (int32_t column = 0; counter >= 1 && counter <= length && column < CalendarColumns; ++column) {
    int32_t& cell = grid.cells[static_cast<size_t>(column * CalendarRows)];
    if (cell == 0) cell = counter++;
  }
  return grid;
}

std::array<bool, 32> DayFolderMarks(const std::string& historyDir, int32_t year, int32_t month, bool twoDigitYear) {
  std::array<bool, 32> marks{};
  if (historyDir.empty()) return marks;
  std::string base = historyDir;
  if (base.back() != '/' && base.back() != '\\') base += '/';
  // The slot is the day itself, with no shift, so a caller can index by day. 7 March 2024 looks
  // for 20240307, or 240307 with the short year.
  for (int32_t day = 0; day < 32; ++day) {
    char name[48];
    if (twoDigitYear) {
      std::snprintf(name, sizeof name, "%02d%02d%02d", year % 100, month, day);
    } else {
      std::snprintf(name, sizeof name, "%04d%02d%02d", year, month, day);
    }
    marks[static_cast<size_t>(day)] = IsFolder(base + name);
  }
  return marks;
}

QRect CalendarPlacement(const QRect& dateText, const QRect& workArea, const QSizeF& unit) {
  const double ux = unit.width() > 0 ? unit.width() : 1.0;
  const double uy = unit.height() > 0 ? unit.height() : 1.0;
  const double textTop = dateText.top() / uy;
  const double textBottom = (dateText.bottom() + 1) / uy;
  const double workBottom = (workArea.bottom() + 1) / uy;
  // With 2-pixel units, text from 100 to 120 and a work area ending at 1080, 60 + 90 fits under
  // 540, so the top is 50 + 12 = 62 units, or 124 pixels.
  const double top = textBottom + kAboveOffsetUnits <= workBottom ? textTop + kBelowOffsetUnits
                                                                  : textTop - kAboveOffsetUnits;
  return QRect(dateText.left(), static_cast<int>(std::lround(top * uy)), static_cast<int>(std::lround(kPopupUnits * ux)),
               static_cast<int>(std::lround(kPopupUnits * uy)));
}

}  // namespace vorlane
