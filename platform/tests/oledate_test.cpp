/*
 * Tests conversions between OLE dates, calendar fields, day numbers and time_t. An OLE date is a
 * double whose whole part counts days from 1899-12-30 and whose fraction is the time of day. Most
 * tests need no time zone; those that go through local time use the fixture, which sets a fixed
 * zone and puts the old one back.
 */
#include "platform/time/oledate.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "platform/core/errors.h"
#include "platform/tests/error_number.h"

namespace vorlane {
namespace {

std::string Show(const DateFields& f) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour,
                f.minute, f.second);
  return buffer;
}

// Local time in a zone with summer time, set without needing zone files.
class OleDateLocal : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string because the setenv below may invalidate the pointer.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    // One hour ahead of UTC, two in summer, from the last Sunday in March to the last Sunday in
    // October.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
  }
  void TearDown() override {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

TEST(OleDate, FieldsRoundTripAndRoundToTheNearestSecond) {
  struct Case {
    OleDate date;
    DateFields fields;
    bool exact;  // FieldsToOle gives the date back
  };
  // For negative dates the fraction still counts forward: -1.25 is one day back, then 6 hours on,
  // so 29 December 06:00. That makes -0.5 the same moment as 0.5, and it cannot come back exactly.
  // 0.9999999 is 86,399.99 seconds and rounds up to the next midnight. Days 60 and 61 step from 28
  // February to 1 March, as 1900 had no leap day.
  const Case cases[] = {
      {0, {1899, 12, 30, 0, 0, 0}, true},
      {86399.0 / 86400, {1899, 12, 30, 23, 59, 59}, true},
      {2 + 1.0 / 24, {1900, 1, 1, 1, 0, 0}, true},
      {2 + 1.0 / 24 - 0.4 / 86400, {1900, 1, 1, 1, 0, 0}, false},
      {0.9999999, {1899, 12, 31, 0, 0, 0}, false},
      {-1.25, {1899, 12, 29, 6, 0, 0}, true},
      {-0.5, {1899, 12, 30, 12, 0, 0}, false},
      {-2, {1899, 12, 28, 0, 0, 0}, true},
      {60, {1900, 2, 28, 0, 0, 0}, true},
      {61, {1900, 3, 1, 0, 0, 0}, true},
      {45306.5, {2024, 1, 15, 12, 0, 0}, true},
      {-657434, {100, 1, 1, 0, 0, 0}, true},
      {2958465 + 86399.0 / 86400, {9999, 12, 31, 23, 59, 59}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(OleToFields(c.date)), Show(c.fields)) << "date " << c.date;
    if (c.exact) {
      EXPECT_DOUBLE_EQ(FieldsToOle(c.fields), c.date) << Show(c.fields);
    }
  }
}

// Month 13 is next January, day 0 is the last day of the month before, and a negative second
// reaches back into the previous day.
TEST(OleDate, FieldsOutOfRangeRollOver) {
  EXPECT_DOUBLE_EQ(FieldsToOle({2023, 13, 1, 0, 0, 0}), FieldsToOle({2024, 1, 1, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(FieldsToOle({2024, 3, 0, 0, 0, 0}), FieldsToOle({2024, 2, 29, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(FieldsToOle({2024, 1, 1, 25, 0, 0}), FieldsToOle({2024, 1, 2, 1, 0, 0}));
  EXPECT_DOUBLE_EQ(FieldsToOle({1899, 12, 30, 0, 0, -1}), FieldsToOle({1899, 12, 29, 23, 59, 59}));
}

TEST(OleDate, DatesOutsideTheRangeRaiseOverflow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The last two lie one day past 9999-12-31 and one day before the first day of the year 100.
  for (double d : {nan, std::numeric_limits<double>::infinity(), 1e300, 2958466.0, -657435.0})
    EXPECT_EQ(ErrorNumberOf([&] { OleToFields(d); }), err::kOverflow) << d;
  EXPECT_EQ(ErrorNumberOf([] { FieldsToOle({10000, 1, 1, 0, 0, 0}); }), err::kOverflow);
  EXPECT_EQ(ErrorNumberOf([] { FieldsToOle({2000, INT32_MAX, INT32_MAX, INT32_MAX, 0, 0}); }), err::kOverflow);
  EXPECT_EQ(ErrorNumberOf([&] { DayNumber(nan); }), err::kOverflow);
  // The last value is the first day number beyond the year 9999; the two extremes check that
  // adding the offset does not wrap.
  for (long day : {LONG_MAX, LONG_MIN, 2958466L - 25568L})
    EXPECT_EQ(ErrorNumberOf([&] { DayNumberToOle(day); }), err::kOverflow) << day;
}

TEST(OleDate, BrokenDownTimeNamesTheWeekdayAndTheDayOfTheYear) {
  const std::tm tm = TmOfFields({2026, 12, 14, 15, 4, 5});
  EXPECT_EQ(tm.tm_year, 126);
  EXPECT_EQ(tm.tm_mon, 11);
  EXPECT_EQ(tm.tm_mday, 14);
  EXPECT_EQ(tm.tm_hour * 10000 + tm.tm_min * 100 + tm.tm_sec, 150405);
  EXPECT_EQ(tm.tm_wday, 1);  // Monday
  // Counted from 0: 334 days before December plus 14, less one.
  EXPECT_EQ(tm.tm_yday, 347);
  EXPECT_EQ(tm.tm_isdst, -1);
}

TEST(OleDate, DayNumberCountsFrom1970) {
  struct Case {
    OleDate date;
    long day;
  };
  // The number is the day minus 25,568, so 45306.5 gives 19,738. A time 0.2 seconds before
  // midnight is rounded first and counts as the next day.
  const Case cases[] = {
      {25569, 1}, {25569.75, 1}, {25568.5, 0}, {25570 - 0.2 / 86400, 2}, {45306.5, 19738}, {-1.25, -25569},
  };
  for (const auto& c : cases) EXPECT_EQ(DayNumber(c.date), c.day) << c.date;
  EXPECT_DOUBLE_EQ(DayNumberToOle(1), 25569);
  EXPECT_DOUBLE_EQ(DayNumberToOle(19738), 45306);
  EXPECT_DOUBLE_EQ(DayNumberToOle(-25569), -1);
}

TEST_F(OleDateLocal, TimeTConvertsThroughLocalTime) {
  EXPECT_DOUBLE_EQ(TimeTToOle(0), 25569 + 1.0 / 24);                 // 01:00 in winter
  EXPECT_EQ(Show(OleToFields(TimeTToOle(1720000000))), "2024-07-03 11:46:40");  // summer time
  for (std::time_t t : {std::time_t{0}, std::time_t{1700000000}, std::time_t{1720000000},
                        std::time_t{-2208988800}, std::time_t{4102444799}})
    EXPECT_EQ(OleToTimeT(TimeTToOle(t)), t) << t;
}

TEST_F(OleDateLocal, NowReadsTheClockInWholeSeconds) {
  FakeClock clock(std::chrono::system_clock::from_time_t(1720000000) + std::chrono::milliseconds(700));
  // The clock stands 0.7 seconds past the second; the part is dropped, not rounded up.
  EXPECT_DOUBLE_EQ(OleNow(clock), TimeTToOle(1720000000));
}

}  // namespace
}  // namespace vorlane
