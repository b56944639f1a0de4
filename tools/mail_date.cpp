/*
 * Builds the mail date from a moment and a zone bias, using fixed English name tables and no
 * locale. The caller passes the same bias for the clock time and the suffix, so the two agree.
 */
#include "tools/mail_date.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace vorlane {

namespace {

constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

int32_t LocalTimeZoneBias(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  if (::localtime_r(&seconds, &local) == nullptr) return 0;
  // tm_gmtoff counts seconds east of UTC, the opposite sign of the bias: 19800 gives -330.
  return static_cast<int32_t>(-local.tm_gmtoff / 60);
}

std::string TimeZoneSuffix(int32_t bias) {
  const long offset = std::labs(bias);
  char text[32];
  std::snprintf(text, sizeof text, "%c%02ld%02ld", bias > 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

std::string FormatMailDate(std::chrono::system_clock::time_point when, int32_t bias) {
  // After the shift, gmtime_r yields the local time of the given bias, whatever zone the process
  // runs in: 12:00 UTC with 300 becomes 07:00.
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when - std::chrono::minutes(bias));
  std::tm local{};
  if (::gmtime_r(&seconds, &local) == nullptr) local = std::tm{};
  char text[64];
  std::snprintf(text, sizeof text, "%s, %d %s %d %02d:%02d:%02d ", kWeekdays[local.tm_wday % 7], local.tm_mday,
                kMonths[local.tm_mon % 12], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  return text + TimeZoneSuffix(bias);
}

}  // namespace vorlane
