#include "platform/time/oledate.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "platform/core/errors.h"

namespace vorlane {
namespace {

using std::chrono::days;
using std::chrono::sys_days;

constexpr int64_t kSecondsPerDay = 86400;
// 1899-12-30, day 0 of OLE dates, counted from 1970-01-01.
constexpr int64_t kOleEpochFromUnix = -25569;
// Valid dates run from 0100-01-01 to 9999-12-31 23:59:59.
constexpr double kOleMin = -657434.0;
constexpr double kOleMax = 2958465.0 + 86399.0 / 86400.0;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Seconds since 1899-12-30 00:00 on a straight time line, rounded to the nearest second.
int64_t LinearSeconds(OleDate date) {
  // Small tolerance so a date at the very end of 9999-12-31 still rounds inside the range.
  if (!std::isfinite(date) || date < kOleMin - 0.5 / kSecondsPerDay || date > kOleMax + 0.5 / kSecondsPerDay)
    RaiseError(err::kOverflow);
  const double whole = std::trunc(date);
  const double fraction = std::fabs(date - whole);  // time of day runs forward for negative dates too
  return static_cast<int64_t>(std::llround((whole + fraction) * kSecondsPerDay));
}

// The OLE form of a point on the straight time line.
OleDate FromLinearSeconds(int64_t seconds) {
  const int64_t day = FloorDiv(seconds, kSecondsPerDay);
  const double fraction = static_cast<double>(seconds - day * kSecondsPerDay) / kSecondsPerDay;
  const double date = day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
  if (date < kOleMin || date > kOleMax) RaiseError(err::kOverflow);
  return date;
}

DateFields FieldsOfLinear(int64_t seconds) {
  const int64_t day = FloorDiv(seconds, kSecondsPerDay);
  const int64_t inDay = seconds - day * kSecondsPerDay;
  const std::chrono::year_month_day ymd{sys_days{days{day + kOleEpochFromUnix}}};
  DateFields f;
  f.year = static_cast<int>(ymd.year());
  f.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  f.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  f.hour = static_cast<int>(inDay / 3600);
  f.minute = static_cast<int>(inDay / 60 % 60);
  f.second = static_cast<int>(inDay % 60);
  return f;
}

}  // namespace

DateFields OleToFields(OleDate date) { return FieldsOfLinear(LinearSeconds(date)); }

OleDate FieldsToOle(const DateFields& f) {
  // Months, days and times outside their ranges roll over into the next larger unit.
  const int64_t monthIndex = int64_t{f.year} * 12 + (f.month - 1);
  const int64_t year = FloorDiv(monthIndex, 12);
  if (year < -30000 || year > 30000) RaiseError(err::kOverflow);
  const auto month = static_cast<unsigned>(monthIndex - year * 12 + 1);
  const sys_days first{std::chrono::year_month_day{std::chrono::year{static_cast<int>(year)},
                                                   std::chrono::month{month}, std::chrono::day{1}}};
  const int64_t day = first.time_since_epoch().count() - kOleEpochFromUnix + (int64_t{f.day} - 1);
  const int64_t seconds = day * kSecondsPerDay + int64_t{f.hour} * 3600 + int64_t{f.minute} * 60 + f.second;
  return FromLinearSeconds(seconds);
}

OleDate TimeTToOle(std::time_t t) {
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) RaiseError(err::kOverflow);
  return FieldsToOle({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec});
}

std::tm TmOfFields(const DateFields& f) {
  std::tm tm{};
  tm.tm_year = f.year - 1900;
  tm.tm_mon = f.month - 1;
  tm.tm_mday = f.day;
  tm.tm_hour = f.hour;
  tm.tm_min = f.minute;
  tm.tm_sec = f.second;
  std::tm normalised = tm;
  if (timegm(&normalised) != -1) {
    tm.tm_wday = normalised.tm_wday;
    tm.tm_yday = normalised.tm_yday;
  }
  tm.tm_isdst = -1;
  return tm;
}

std::time_t OleToTimeT(OleDate date) {
  std::tm tm = TmOfFields(OleToFields(date));
  errno = 0;
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1) && errno != 0) RaiseError(err::kOverflow);
  return t;
}

OleDate OleNow(const Clock& clock) {
  const auto now = std::chrono::floor<std::chrono::seconds>(clock.Now());
  return TimeTToOle(std::chrono::system_clock::to_time_t(now));
}

long DayNumber(OleDate date) {
  return static_cast<long>(FloorDiv(LinearSeconds(date), kSecondsPerDay) + kOleEpochFromUnix + 1);
}

OleDate DayNumberToOle(long dayNumber) {
  // Checked before any arithmetic so extreme numbers cannot overflow.
  if (dayNumber < kOleMin + kOleEpochFromUnix + 1 || dayNumber > kOleMax + kOleEpochFromUnix + 1)
    RaiseError(err::kOverflow);
  return static_cast<double>(int64_t{dayNumber} - 1 - kOleEpochFromUnix);
}

}  // namespace vorlane
