/*
 * Converts between day numbers and calendar dates. One direction walks years and then months from
 * January 1970, carrying the weekday along; the other counts leap days by formula.
 */
#include "playback/day_date.h"

#include <algorithm>
#include <limits>

namespace vorlane {
namespace {

constexpr int32_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int32_t DaysInYear(int32_t year) { return DayDate::IsLeapYear(year) ? 366 : 365; }

// Leap years in 1..year (proleptic Gregorian).
int64_t LeapYearsThrough(int64_t year) { return year / 4 - year / 100 + year / 400; }

int32_t WrapWeekday(int32_t weekday) { return (weekday - 1) % 7 + 1; }

}  // namespace

bool DayDate::IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t DayDate::DaysInMonth(int32_t month, int32_t year) {
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kMonthDays[month - 1];
}

void DayDate::FromDayNumber() {
  int32_t rest = dayNumber;
  int32_t weekday = 5;
  year = 1970;
  // Day numbers start at 1, so 365 is still 31 December 1970 and 366 becomes 1 January 1971.
  while (rest > DaysInYear(year)) {
    rest -= DaysInYear(year);
    weekday = WrapWeekday(weekday + (IsLeapYear(year) ? 2 : 1));
    ++year;
  }
  month = 1;
  while (month < 12 && rest > DaysInMonth(month, year)) {
    rest -= DaysInMonth(month, year);
    // Only days beyond four full weeks shift the weekday: January's extra 3 take Thursday (5) to
    // Sunday (1).
    weekday = WrapWeekday(weekday + DaysInMonth(month, year) - 28);
    ++month;
  }
  day = rest;
  firstWeekday = weekday;
}

void DayDate::ToDayNumber() {
  int64_t days = 0;
  if (year > 1970) {
    const int64_t years = int64_t{year} - 1970;
    days = 365 * years + (LeapYearsThrough(int64_t{year} - 1) - LeapYearsThrough(1969));
  }
  // A month above 12 counts the whole year, one below 1 adds nothing.
  for (int32_t m = 1; m < std::min(month, 13); ++m) days += DaysInMonth(m, year);
  days += day;
  // The sum for a far-off year exceeds 32 bits, so it is limited before narrowing.
  days = std::clamp<int64_t>(days, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  dayNumber = static_cast<int32_t>(days);
}

}  // namespace vorlane
