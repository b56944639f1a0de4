// Dates as day numbers: 1 January 1970 is day 1.
#pragma once

#include <cstdint>

namespace vorlane {

struct DayDate {
  int32_t day = 1;
  int32_t month = 1;
  int32_t year = 1970;
  int32_t dayNumber = 1;
  int32_t firstWeekday = 5;  // weekday of the month's first day, 1 = Sunday .. 7 = Saturday

  // Fills day, month, year and firstWeekday from dayNumber. A day number below 1 gives
  // January 1970 with a day below 1.
  void FromDayNumber();
  // Fills dayNumber from day, month and year; years before 1970 add nothing.
  void ToDayNumber();

  static bool IsLeapYear(int32_t year);
  static int32_t DaysInMonth(int32_t month, int32_t year);
};

}  // namespace vorlane
