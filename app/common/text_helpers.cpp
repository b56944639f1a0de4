/*
 * Converts durations to words or to a value with its unit, and applies case-blind text
 * replacements; the functions share no state.
 */
#include "app/common/text_helpers.h"

#include <cmath>
#include <algorithm>
#include <cstdint>

#include <QString>

namespace vorlane {

std::string FormatDuration(double days, bool longForm) {
  // Whole milliseconds first, so a double a hair under a whole unit still counts as that unit.
  constexpr double kMaxDays = 1e9;
  int64_t milliseconds = 0;
  // NaN, infinities and negative spans count as 0, and the cap keeps the product within 64 bits.
  if (std::isfinite(days) && days > 0) milliseconds = std::llround(std::min(days, kMaxDays) * 86400000.0);
  int64_t seconds = milliseconds / 1000;

  const int64_t sizes[] = {86400, 3600, 60, 1};
  const char* longUnits[] = {" day", " hour", " minute", " second"};
  const char* shortUnits[] = {"dy", "hr", "min", "sec"};
  std::string result;
  // Each unit takes its share of what the larger ones left: 1.5 days is 129600 seconds, so 1 day
  // leaves 43200, which is 12 hours.
  for (int part = 0; part < 4; ++part) {
    int64_t n = seconds / sizes[part];
    if (n <= 0) continue;
    seconds -= n * sizes[part];
    result += std::to_string(n);
    if (longForm) {
      result += longUnits[part];
      if (n != 1) result += 's';
    } else {
      result += shortUnits[part];
    }
    result += ' ';
  }
  if (result.empty()) return longForm ? "0 seconds " : "0sec ";
  result.pop_back();
  return result;
}

NumberAndUnitValue NumberAndUnit(long seconds) {
  // Zero divides by 3600 as well and would otherwise show as hours.
  if (seconds == 0) return {0, 0};
  // 7200 gives 2 hours, 5400 gives 90 minutes and 3601 stays in seconds.
  if (seconds % 3600 == 0) return {seconds / 3600, 2};
  if (seconds % 60 == 0) return {seconds / 60, 1};
  return {seconds, 0};
}

std::string ReplacePairs(const std::string& text, std::span<const TextPair> pairs) {
  QString result = QString::fromStdString(text);
  for (const TextPair& pair : pairs) {
    if (pair.first.empty()) continue;
    result.replace(QString::fromStdString(pair.first), QString::fromStdString(pair.second), Qt::CaseInsensitive);
  }
  return result.toStdString();
}

}  // namespace vorlane
