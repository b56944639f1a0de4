// OLE dates: a double counting days since 1899-12-30 00:00 local time, the fraction being the time
// of day. Negative dates keep OLE's form: the integer part counts days back, the fraction still
// runs forward (-1.25 is 1899-12-29 06:00).
#pragma once

#include <ctime>

#include "platform/time/clock.h"

namespace vorlane {

using OleDate = double;

struct DateFields {
  int year = 1899;
  int month = 12;  // 1..12
  int day = 30;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Dates outside 0100-01-01 .. 9999-12-31 23:59:59 (and NaN) raise 6 in every conversion.

// Fields of a date, read after rounding to the nearest second.
DateFields OleToFields(OleDate date);
// Months, days and times outside their ranges roll over (month 13 is January of the next year).
OleDate FieldsToOle(const DateFields& fields);

// The fields as a broken-down time (tm_isdst -1; the weekday and the day of the year filled).
std::tm TmOfFields(const DateFields& fields);

// Local time conversions (localtime_r and mktime).
OleDate TimeTToOle(std::time_t t);
std::time_t OleToTimeT(OleDate date);

// The clock's local time in whole seconds.
OleDate OleNow(const Clock& clock);

// Day number of a date: 1970-01-01 is day 1.
long DayNumber(OleDate date);
// The date (midnight) of a day number.
OleDate DayNumberToOle(long dayNumber);

}  // namespace vorlane
