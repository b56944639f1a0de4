// The calendar pop-up's arithmetic: the month grid, the days that have a day folder, and where the
// pop-up opens.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <QRect>
#include <QSizeF>

#include "playback/day_date.h"

namespace vorlane {

inline constexpr int32_t CalendarColumns = 7;  // Sunday first
inline constexpr int32_t CalendarRows = 5;

struct CalendarGrid {
  DayDate date;  // normalised from the day number
  int32_t selectedDay = 0;
  std::array<int32_t, CalendarColumns * CalendarRows> cells{};  // day of the month or 0; index column * 5 + row

  int32_t Cell(int32_t column, int32_t row) const { return cells[static_cast<size_t>(column * CalendarRows + row)]; }
};

// The month of dayNumber, row by row from the first weekday; days a fifth row cannot hold fill the
// empty cells at the start of row 0.
CalendarGrid BuildCalendarGrid(int32_t dayNumber);

// For every day 0..31 of the month: a folder of that day's name stands in historyDir.
std::array<bool, 32> DayFolderMarks(const std::string& historyDir, int32_t year, int32_t month, bool twoDigitYear);

// The pop-up's screen rectangle: below the date text, or above it when it would run past the
// bottom of the work area. unit is the size of one dialog unit in pixels.
QRect CalendarPlacement(const QRect& dateText, const QRect& workArea, const QSizeF& unit);

}  // namespace vorlane
