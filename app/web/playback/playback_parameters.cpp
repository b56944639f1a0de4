/*
 * Turns request text and loose calendar parts into bounded integers. Dates and times given as
 * numbers roll over, while ISO text must be exact and name a real date or time. Both date paths
 * end in ClampedPlaybackDay, so they yield day numbers within the playback limits. Nothing here
 * keeps state, so the functions can be called in any order.
 */
#include "app/web/playback/playback_parameters.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "app/web/number_parameter.h"
#include "app/web/picture_limits.h"
#include "platform/core/errors.h"

namespace vorlane {

namespace {

constexpr int32_t kMinTimelineSide = 5;

// Days from 1 January 1970 of a proleptic Gregorian date, for any year that fits in int64 / 400.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // January and February count as the end of the year before, which puts a leap day last in its
  // year.
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  // March is month 0 here: 1 March gives day 0 and 1 January gives (153 * 10 + 2) / 5 = 306.
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 400 years have 146097 days, and 719468 is the count for 1 January 1970: 4 * 146097 + 135080 -
  // 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

// Rounds down where C++ division cuts towards zero: -1 by 12 gives -1, so month 0 of year 0
// becomes month 12 of year -1.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

bool Digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Has no overflow check: callers pass two or four characters that Digits has accepted.
int32_t DigitsValue(std::string_view text) {
  int32_t value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

int32_t ClampedPlaybackDay(int64_t dayNumber) {
  return static_cast<int32_t>(std::clamp<int64_t>(dayNumber, kEarliestPlaybackDay, kLatestPlaybackDay));
}

int32_t RolledDayNumber(int64_t year, int64_t month, int64_t day) {
  // Inputs come from int32 parameters, so these sums cannot overflow.
  const int64_t months = year * 12 + (month - 1);
  const int64_t rolledYear = FloorDiv(months, 12);
  const int64_t rolledMonth = months - rolledYear * 12 + 1;
  // Beyond a million years the year alone picks the limit and the day is not looked at.
  if (rolledYear > 1000000) return kLatestPlaybackDay;
  if (rolledYear < -1000000) return kEarliestPlaybackDay;
  // Counts on from the first of the month, so 31 February 2023 becomes 3 March; the last 1 makes 1
  // January 1970 day 1.
  return ClampedPlaybackDay(DaysFromCivil(rolledYear, rolledMonth, 1) + (day - 1) + 1);
}

CalendarDate DateOfDayNumber(int32_t dayNumber) {
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{int64_t{dayNumber} - 1}}};
  return {static_cast<int>(date.year()), static_cast<int32_t>(static_cast<unsigned>(date.month())),
          static_cast<int32_t>(static_cast<unsigned>(date.day()))};
}

int32_t IsoDateParameter(std::string_view text) {
  // The length is tested first, since the fixed positions read after it exist only in a text of
  // ten characters.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !Digits(text.substr(0, 4)) ||
      !Digits(text.substr(5, 2)) || !Digits(text.substr(8, 2))) {
    RaiseError(err::kTypeMismatch);
  }
  const std::chrono::year_month_day date{std::chrono::year{DigitsValue(text.substr(0, 4))},
                                         std::chrono::month{static_cast<unsigned>(DigitsValue(text.substr(5, 2)))},
                                         std::chrono::day{static_cast<unsigned>(DigitsValue(text.substr(8, 2)))}};
  // Digits alone do not make a date: 2023-02-29 gets this far and is refused here.
  if (!date.ok()) RaiseError(err::kTypeMismatch);
  return ClampedPlaybackDay(std::chrono::sys_days{date}.time_since_epoch().count() + 1);
}

int32_t IsoTimeParameter(std::string_view text) {
  if ((text.size() != 5 && text.size() != 8) || text[2] != ':' || !Digits(text.substr(0, 2)) ||
      !Digits(text.substr(3, 2)) || (text.size() == 8 && (text[5] != ':' || !Digits(text.substr(6, 2))))) {
    RaiseError(err::kTypeMismatch);
  }
  const int32_t hour = DigitsValue(text.substr(0, 2));
  const int32_t minute = DigitsValue(text.substr(3, 2));
  const int32_t second = text.size() == 8 ? DigitsValue(text.substr(6, 2)) : 0;
  if (hour > 23 || minute > 59 || second > 59) RaiseError(err::kTypeMismatch);
  return hour * 3600 + minute * 60 + second;
}

int32_t RolledSecondOfDay(int64_t hour, int64_t minute, int64_t second) {
  const int64_t total = hour * 3600 + minute * 60 + second;
  // `%` keeps the sign, hence the second round: -60 becomes 86340, which is 23:59.
  return static_cast<int32_t>(((total % 86400) + 86400) % 86400);
}

int32_t WholeNumberParameter(std::string_view text) {
  return RoundedInRange(DecimalParameter(text), std::numeric_limits<int32_t>::min(),
                        std::numeric_limits<int32_t>::max());
}

int32_t WholeNumberParameter(const HTTPRequest& request, std::string_view name, int32_t absent) {
  if (!request.ParameterExists(name)) return absent;
  return WholeNumberParameter(request.Parameter(name));
}

int64_t UniqParameter(const HTTPRequest& request) {
  if (!request.ParameterExists("uniq")) return 0;
  double value = 0;
  try {
    value = DecimalParameter(request.Parameter("uniq"));
  } catch (const ComError&) {
    throw BadRequest("\"uniq\" is no number");
  }
  // Four decimals are kept, so 12.5 becomes 125000. The negated range test below also refuses a
  // NaN, as it fails both comparisons.
  const double scaled = std::nearbyint(value * 10000.0);
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  if (!(scaled > -9223372036854775808.0 && scaled < 9223372036854775808.0)) {
    throw BadRequest("\"uniq\" does not fit");
  }
  return static_cast<int64_t>(scaled);
}

std::string UniqText(int64_t uniq) {
  const bool negative = uniq < 0;
  // Magnitude as unsigned so the most negative value has one too.
  const uint64_t magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(uniq) : static_cast<uint64_t>(uniq);
  std::string text = std::to_string(magnitude / 10000);
  uint64_t fraction = magnitude % 10000;
  if (fraction != 0) {
    std::string decimals = std::to_string(fraction);
    // Leading zeros are restored before trailing ones go: 120500 has the fraction 500, which
    // becomes "0500", then "05", giving "12.05".
    decimals.insert(0, 4 - decimals.size(), '0');
    decimals.erase(decimals.find_last_not_of('0') + 1);
    text += "." + decimals;
  }
  return negative ? "-" + text : text;
}

std::string ReleaseKeyParameter(const HTTPRequest& request) {
  const std::string key = request.Parameter("ReleaseKey");
  // The key is later written into the headers of stream parts, so nothing but digits may pass.
  return Digits(key) && key.size() <= 10 ? key : std::string("0");
}

int16_t QualityParameter(std::string_view text) {
  const int32_t quality = WholeNumberOr(text, 0);
  // 0 is kept apart from the clamp because it asks for the stored file: 250 becomes 100 and -3
  // becomes 1.
  return static_cast<int16_t>(quality == 0 ? 0 : std::clamp(quality, 1, 100));
}

TimelineSize TimelineSizeParameters(const HTTPRequest& request) {
  TimelineSize size;
  const int32_t width = WholeNumberParameter(request, "width", size.width);
  const int32_t height = WholeNumberParameter(request, "height", size.height);
  // Only a narrow width is refused; a height of 2 is raised to 5 by the limiter below.
  if (width < kMinTimelineSide) RaiseError(err::kInvalidCall);
  const PictureSize limited = LimitedPictureSize(width, height, kMinTimelineSide);
  size.width = limited.width;
  size.height = limited.height;
  return size;
}

}  // namespace vorlane
