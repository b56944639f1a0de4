/*
 * Checks the pure conversions that day loading rests on, without touching the disk: calendar dates
 * to day numbers and back, and index records to still names and back. DayDate works in place,
 * reading some of its fields and filling in the others, so a test sets the inputs, calls one
 * conversion and then looks at the rest. The name tests cover both directions: building a name
 * from a record is strict and gives an empty string when a field is out of range, while reading a
 * time from a name is lenient and puts zeros where digits are missing.
 */
#include <gtest/gtest.h>

#include "playback/day_date.h"
#include "playback/history_format.h"

namespace vorlane {
namespace {

TEST(DayDate, KnownDaysBothWays) {
  struct Case {
    int32_t dayNumber, day, month, year, firstWeekday;
  };
  // Day 1 is 1 January 1970. firstWeekday belongs to the first of the month, not to the day
  // itself, and counts from Sunday as 1: January 1970 began on a Thursday, hence 5, and 28
  // February 1970 has 1 because that month began on a Sunday.
  const Case cases[] = {
      {1, 1, 1, 1970, 5},     {59, 28, 2, 1970, 1},   {60, 1, 3, 1970, 1},      {366, 1, 1, 1971, 6},
      {11017, 29, 2, 2000, 3}, {47542, 1, 3, 2100, 2}, {13162, 13, 1, 2006, 1},
  };
  for (const Case& c : cases) {
    DayDate date;
    date.dayNumber = c.dayNumber;
    date.FromDayNumber();
    EXPECT_EQ(date.day, c.day) << c.dayNumber;
    EXPECT_EQ(date.month, c.month) << c.dayNumber;
    EXPECT_EQ(date.year, c.year) << c.dayNumber;
    EXPECT_EQ(date.firstWeekday, c.firstWeekday) << c.dayNumber;
    // Cleared so that the check below can't pass on the number set at the top.
    date.dayNumber = 0;
    date.ToDayNumber();
    EXPECT_EQ(date.dayNumber, c.dayNumber);
  }
}

TEST(DayDate, RoundTripAndFirstWeekdayAgreeDayByDay) {
  // Walking day by day, the first weekday only changes on the 1st, by the previous month's length.
  int32_t expectedWeekday = 5;
  int32_t previousMonthLength = 0;
  // 50000 days reach past 1 March 2100, day 47542, and so cover a century year without a leap day.
  for (int32_t n = 1; n <= 50000; ++n) {
    DayDate date;
    date.dayNumber = n;
    date.FromDayNumber();
    // February 1970 as an example: (5 - 1 + 31) % 7 + 1 = 1, a Sunday. Day 1 is left out because
    // no month came before it.
    if (date.day == 1 && n > 1) expectedWeekday = (expectedWeekday - 1 + previousMonthLength) % 7 + 1;
    ASSERT_EQ(date.firstWeekday, expectedWeekday) << n;
    // Must come after the check above: on the 1st, the variable still has to hold the length of
    // the month that just ended.
    previousMonthLength = DayDate::DaysInMonth(date.month, date.year);
    date.ToDayNumber();
    ASSERT_EQ(date.dayNumber, n);
  }
}

TEST(DayDate, LeapYearsAndDaysOutsideTheRange) {
  EXPECT_TRUE(DayDate::IsLeapYear(2000));
  EXPECT_TRUE(DayDate::IsLeapYear(2024));
  EXPECT_FALSE(DayDate::IsLeapYear(2100));
  EXPECT_FALSE(DayDate::IsLeapYear(2023));

  DayDate before;
  // A number below 1 is not carried back into 1969; it stays in January 1970 as a day below 1.
  before.dayNumber = -3;
  before.FromDayNumber();
  EXPECT_EQ(before.year, 1970);
  EXPECT_EQ(before.month, 1);
  EXPECT_EQ(before.day, -3);

  DayDate early{.day = 5, .month = 6, .year = 1961};
  early.ToDayNumber();
  EXPECT_EQ(early.dayNumber, 31 + 28 + 31 + 30 + 31 + 5);  // years before 1970 add nothing

  // Two billion years of 365 days are about 730 billion days, far beyond the 32-bit result.
  DayDate far{.day = 1, .month = 1, .year = 2000000000};
  far.ToDayNumber();  // clamped, no overflow
  EXPECT_EQ(far.dayNumber, INT32_MAX);
}

TEST(HistoryFormat, SuffixCharactersAndValues) {
  EXPECT_EQ(SuffixCharacter(0), '0');
  EXPECT_EQ(SuffixCharacter(9), '9');
  EXPECT_EQ(SuffixCharacter(10), 'a');
  EXPECT_EQ(SuffixCharacter(35), 'z');
  EXPECT_EQ(SuffixCharacter(36), '\0');
  EXPECT_EQ(SuffixValue('7'), 7);
  EXPECT_EQ(SuffixValue('b'), 11);
  // Both cases are read as the same value, but SuffixCharacter gives back only the lower-case
  // letter, so a capital does not survive the round trip.
  EXPECT_EQ(SuffixValue('B'), 11);
  // Other characters give their byte value. For "." that is 46, above the highest valid suffix of
  // 35, so a name without a sequence character can't yield a valid record.
  EXPECT_EQ(SuffixValue('.'), 46);
  // The byte must be taken as unsigned; as a signed char it would come out negative.
  EXPECT_EQ(SuffixValue('\xe9'), 0xe9);
}

TEST(HistoryFormat, NamesFromRecords) {
  const IndexRecord record{23, 59, 58, 12};
  EXPECT_EQ(StillFileName(2024, 3, 15, record, false), "20240315235958c.jpg");
  EXPECT_EQ(StillFileName(2024, 3, 15, record, true), "240315235958c.jpg");
  // One field out of range gives an empty name, which a caller can tell from any real one.
  EXPECT_EQ(StillFileName(2024, 3, 15, IndexRecord{24, 0, 0, 0}, false), "");
  EXPECT_EQ(StillFileName(2024, 3, 15, IndexRecord{1, 2, 3, 36}, false), "");
  EXPECT_EQ(RelativeStillName(2006, 1, 13, "060113120000a.jpg", true), "060113/060113120000a.jpg");
  EXPECT_EQ(DayFolderName(1999, 12, 31, true), "991231");

  Bytes bytes;
  AppendRecord(bytes, record);
  EXPECT_EQ(bytes, (Bytes{23, 59, 58, 12}));
}

// A scanned name is checked against its record in place: it must be exactly the name the record
// gives back, or the written index would hide the still.
TEST(HistoryFormat, NameMatchesItsRecordOnlyWhenRebuiltExactly) {
  struct Case {
    const char* name;
    const char* day;
    IndexRecord record;
    bool matches;
  };
  // Several refused names carry the very values of their record and differ only in spelling, such
  // as "C" for "c" or a space where 09 has its zero. Comparing parsed values would accept them.
  const Case cases[] = {
      {"20240315235958c.jpg", "20240315", {23, 59, 58, 12}, true},
      {"240315000000z.jpg", "240315", {0, 0, 0, 35}, true},
      {"202403150915309.jpg", "20240315", {9, 15, 30, 9}, true},
      {"20240315235958C.jpg", "20240315", {23, 59, 58, 12}, false},  // upper-case sequence character
      {"20240315235958c.JPG", "20240315", {23, 59, 58, 12}, false},
      {"20240316235958c.jpg", "20240315", {23, 59, 58, 12}, false},  // another day
      {"20240315235958.jpg", "20240315", {23, 59, 58, 46}, false},   // no sequence character
      {"20240315235958c.jpgx", "20240315", {23, 59, 58, 12}, false},
      {"20240315240000a.jpg", "20240315", {24, 0, 0, 10}, false},  // hour out of range
      {"20240315 95958c.jpg", "20240315", {9, 59, 58, 12}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NamesRecord(c.name, c.day, c.record), c.matches);
  }
}

TEST(HistoryFormat, TimesFromNames) {
  struct Case {
    const char* name;
    bool twoDigitYear;
    int hour, minute, second, suffix;
  };
  // A pair that isn't digits ends the reading of the time: after "xx" the seconds stay 0 although
  // 56 follows. The suffix is taken from its own position regardless, so "z" still gives 35. A
  // name that ends early leaves the remaining fields at 0.
  const Case cases[] = {
      {"20240315123456b.jpg", false, 12, 34, 56, 11},
      {"240315123456B.jpg", true, 12, 34, 56, 11},
      {"20240315123456.jpg", false, 12, 34, 56, 46},  // no sequence character: "."
      {"2024031512xx56z.jpg", false, 12, 0, 0, 35},
      {"20240315", false, 0, 0, 0, 0},
      {"2024031512", false, 12, 0, 0, 0},
      {"", true, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const StillTime time = ParseStillTime(c.name, c.twoDigitYear);
    EXPECT_EQ(time.hour, c.hour) << c.name;
    EXPECT_EQ(time.minute, c.minute) << c.name;
    EXPECT_EQ(time.second, c.second) << c.name;
    EXPECT_EQ(time.suffix, c.suffix) << c.name;
  }
}

}  // namespace
}  // namespace vorlane
