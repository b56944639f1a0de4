// The request parameters of web playback, read so that no value can overflow or reach a picture
// encoder out of range. Readers that "raise" end the request with a run-time error (500).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/web/http_request.h"

namespace vorlane {

// Day numbers as the playback core counts them: 1 is 1 January 1970.
inline constexpr int32_t kEarliestPlaybackDay = -32768;  // 13 April 1880
inline constexpr int32_t kLatestPlaybackDay = 32767;     // 17 September 2059

// The day number of a calendar date; months and days out of range roll over into the next month
// or year (month 13 of 2004 is January 2005, day 0 the last day of the month before). The
// result is held in kEarliestPlaybackDay..kLatestPlaybackDay.
int32_t RolledDayNumber(int64_t year, int64_t month, int64_t day);
// Holds a day number in kEarliestPlaybackDay..kLatestPlaybackDay.
int32_t ClampedPlaybackDay(int64_t dayNumber);
// The calendar date of a day number.
struct CalendarDate {
  int32_t year = 1970;
  int32_t month = 1;
  int32_t day = 1;
};
CalendarDate DateOfDayNumber(int32_t dayNumber);

// "2024-03-15": its day number (held as above); raises 13 for any other form or a date that
// does not exist.
int32_t IsoDateParameter(std::string_view text);
// "14:30" or "14:30:05": seconds after midnight; raises 13 for any other form or a time out of
// range.
int32_t IsoTimeParameter(std::string_view text);
// Seconds after midnight of an hour, minute and second that roll over into the next day.
int32_t RolledSecondOfDay(int64_t hour, int64_t minute, int64_t second);

// A whole number parameter, rounded half to even and held in int32; raises 13 when it is no
// number.
int32_t WholeNumberParameter(std::string_view text);
// The parameter as a whole number, `absent` when the request does not carry it; raises 13 when it
// is no number.
int32_t WholeNumberParameter(const HTTPRequest& request, std::string_view name, int32_t absent);

// "uniq" in ten-thousandths, 0 when absent; throws BadRequest when it is no number or does not
// fit a 64-bit fixed-point number with four decimals.
int64_t UniqParameter(const HTTPRequest& request);
// "uniq" written as a plain number ("1700000000123", "12.5").
std::string UniqText(int64_t uniq);

// "ReleaseKey": one to ten digits as sent, anything else (or nothing) "0".
std::string ReleaseKeyParameter(const HTTPRequest& request);

// The JPEG quality of served stills: 0 (the file as stored), else 1..100. Not a number reads 0.
int16_t QualityParameter(std::string_view text);

// The timeline picture's size: a width below 5 raises 5; both sides are otherwise held to the
// picture limits, neither below 5; defaults 484 x 16. Values that are no whole number raise 13.
struct TimelineSize {
  int32_t width = 484;
  int32_t height = 16;
};
TimelineSize TimelineSizeParameters(const HTTPRequest& request);

}  // namespace vorlane
