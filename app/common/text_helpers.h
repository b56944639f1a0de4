// Text helpers of the settings pages, the set-up wizard and the web pages.
#pragma once

#include <span>
#include <string>
#include <utility>

namespace vorlane {

// A span of days in words: "1 day 12 hours" (long) or "1dy 12hr" (short); "0 seconds " /
// "0sec " when under one second. The span is cut to whole seconds once (after rounding to the
// nearest millisecond), so 2 + 1/24 days reads "2 days 1 hour".
std::string FormatDuration(double days, bool longForm);

// Unit entries of an interval field: "Seconds", "Minutes", "Hours".
struct NumberAndUnitValue {
  long value = 0;
  int unit = 0;
};
// Hours when the seconds divide by 3600, else minutes when they divide by 60, else seconds.
NumberAndUnitValue NumberAndUnit(long seconds);

// Shows the seconds in a number box and its unit list; the unit is selected first.
template <typename Box, typename Units>
void SetNumberAndUnit(long seconds, Box& box, Units& units) {
  NumberAndUnitValue shown = NumberAndUnit(seconds);
  units.setCurrentIndex(shown.unit);
  box.setValue(shown.value);
}

using TextPair = std::pair<std::string, std::string>;

// Applies each pair in turn (later pairs act on the output of earlier ones), replacing every
// occurrence ignoring case, left to right without overlaps. An empty find text is skipped.
std::string ReplacePairs(const std::string& text, std::span<const TextPair> pairs);

}  // namespace vorlane
