/*
 * Pins down three helpers with small tables of cases: durations in words, seconds split into a
 * number and a unit, and replacement by a list of pairs. Two fake widgets write to one shared
 * string, which shows the order in which SetNumberAndUnit calls them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/common/text_helpers.h"

namespace vorlane {
namespace {

TEST(TextHelpers, FormatDurationBothForms) {
  struct Case {
    double days;
    const char* longForm;
    const char* shortForm;
  };
  // Input is in days. Parts that are zero are left out, and fractions of a second are cut, so 59.9
  // seconds gives 59. Zero, negative and NaN input share one text that keeps its trailing space;
  // huge input stops at 1000000000 days.
  const Case cases[] = {
      {0, "0 seconds ", "0sec "},
      {-1, "0 seconds ", "0sec "},
      {0.5 / 86400, "0 seconds ", "0sec "},
      {1.5, "1 day 12 hours", "1dy 12hr"},
      {1.0 / 1440, "1 minute", "1min"},
      {59.9 / 86400, "59 seconds", "59sec"},
      {2 + 1.0 / 24, "2 days 1 hour", "2dy 1hr"},
      {1 + 1.0 / 24 + 1.0 / 1440 + 1.0 / 86400, "1 day 1 hour 1 minute 1 second", "1dy 1hr 1min 1sec"},
      {3.0 / 86400 + 2.0 / 1440, "2 minutes 3 seconds", "2min 3sec"},
      {std::nan(""), "0 seconds ", "0sec "},
      {1e300, "1000000000 days", "1000000000dy"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDuration(c.days, true), c.longForm) << c.days;
    EXPECT_EQ(FormatDuration(c.days, false), c.shortForm) << c.days;
  }
}

struct FakeBox {
  void setValue(long v) {
    value = v;
    order += "value ";
  }
  long value = -1;
  std::string order;
};
struct FakeUnits {
  explicit FakeUnits(std::string& order) : order(order) {}
  void setCurrentIndex(int i) {
    index = i;
    order += "unit ";
  }
  int index = -1;
  // Refers to the box's string, so the box must be declared before the units and outlive them.
  std::string& order;
};

TEST(TextHelpers, NumberAndUnit) {
  struct Case {
    long seconds;
    long value;
    int unit;
  };
  // The largest unit that divides evenly is chosen: 7200 is 2 hours (unit 2), but 90 is no whole
  // number of minutes and stays 90 seconds. Zero stays in seconds, and 25 hours do not turn into
  // days.
  const Case cases[] = {{7200, 2, 2}, {120, 2, 1}, {90, 90, 0}, {0, 0, 0}, {3600 * 25, 25, 2}};
  for (const Case& c : cases) {
    NumberAndUnitValue shown = NumberAndUnit(c.seconds);
    EXPECT_EQ(shown.value, c.value) << c.seconds;
    EXPECT_EQ(shown.unit, c.unit) << c.seconds;
  }
  FakeBox box;
  FakeUnits units(box.order);
  SetNumberAndUnit(120, box, units);
  EXPECT_EQ(box.value, 2);
  EXPECT_EQ(units.index, 1);
  EXPECT_EQ(box.order, "unit value ");
}

TEST(TextHelpers, ReplacePairs) {
  EXPECT_EQ(ReplacePairs("abc", {}), "abc");
  // Each pair works on the result of the one before, so a becomes b and then c.
  const std::vector<TextPair> chain = {{"a", "b"}, {"b", "c"}};
  EXPECT_EQ(ReplacePairs("a", chain), "c");
  // Matching ignores case, and a pair with an empty search text changes nothing.
  const std::vector<TextPair> cased = {{"%camera%", "Front"}, {"", "x"}};
  EXPECT_EQ(ReplacePairs("%CAMERA% and %Camera% and %camera%", cased), "Front and Front and Front");
  const std::vector<TextPair> overlap = {{"aa", "b"}};
  EXPECT_EQ(ReplacePairs("aaa", overlap), "ba");
}

}  // namespace
}  // namespace vorlane
