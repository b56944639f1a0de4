/*
 * Checks the schedule strings from single hex pairs up to whole local days. The lower tests feed
 * tables of short, odd and non-hex input and compare exact strings, which pins down where each
 * minute sits. The upper ones set the process time zone, build instants in UTC and let the lookup
 * convert them, so results don't depend on the machine's own zone. The clock-change test walks
 * through the night minute by minute and counts hits.
 */
#include "app/engine/housekeeping/day_strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace vorlane {
namespace {

TEST(DayStringsTest, PadsWithZerosAndCuts) {
  EXPECT_EQ(PadDayString("FF"), "FF" + std::string(382, '0'));
  EXPECT_EQ(PadDayString(""), std::string(384, '0'));
  EXPECT_EQ(PadDayString(std::string(400, 'F')), std::string(384, 'F'));
}

TEST(DayStringsTest, BytewiseOperations) {
  struct Case {
    std::string result, expected;
  };
  const Case cases[] = {
      {Band("FF0F", "0FFF"), "0F0F"},
      {Band("FFFF", "F0"), "F000"},        // missing pair reads 0
      {BOr("0F00", "F0"), "FF00"},
      {BOr("ZZ01", "0101"), "0101"},       // non-hex pair reads 0
      {Band("ff", "0F"), "0F"},
      {BOr("F", "00"), "0F"},              // odd length rounds up
      {BNot("00FF3C"), "FF00C3"},
      {BNot("xy"), "FF"},
      {BNot("FFFFFFFC00000000"), "00000003FFFFFFFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
}

TEST(DayStringsTest, SlotMasksOfEveryInterval) {
  const std::vector<std::vector<std::string>> table = {
      {"FFFFFFFFFFFFFFF0"},
      {"FFFFFFFC00000000", "00000003FFFFFFF0"},
      {"FFFE000000000000", "0001FFFC00000000", "00000003FFF80000", "000000000007FFF0"},
      {"F800000000000000", "07C0000000000000", "003E000000000000", "0001F00000000000", "00000F8000000000",
       "0000007C00000000", "00000003E0000000", "000000001F000000", "0000000000F80000", "000000000007C000",
       "0000000000003E00", "00000000000001F0"},
  };
  for (int interval = 0; interval < 4; ++interval) {
    // A fatal check, so the inner loop can't index past a table row when the slot counts differ.
    ASSERT_EQ(SlotsPerHour(interval), static_cast<int>(table[interval].size()));
    for (int slot = 0; slot < SlotsPerHour(interval); ++slot) {
      EXPECT_EQ(SlotMask(interval, slot), table[interval][slot]) << interval << " " << slot;
    }
  }
}

TEST(DayStringsTest, ClearingKeepsTheUnusedDigit) {
  // The complement of the first half hour's mask ends in F, so clearing those minutes leaves the
  // unused sixteenth digit, here 5, as it was.
  EXPECT_EQ(Band("FFFFFFFFFFFFFFF5", BNot("FFFFFFFC00000000")), "00000003FFFFFFF5");
}

TEST(DayStringsTest, MinuteBits) {
  std::string monday(384, '0');
  // Hour 9 starts at digit 9 * 16 = 144.
  monday.replace(144, 2, "FF");  // 09:00-09:07
  struct Case {
    std::string day;
    int hour, minute;
    bool on;
  };
  // A lone "F" is the high digit here and covers minutes 0 to 3, unlike in the bytewise
  // operations, where it is the low one. In "FG" and "GF" the good digit keeps its place. Digits
  // 14 and 15 start at minute 56, so "10" is minute 59, while "08" falls in the unused digit.
  const Case cases[] = {
      {monday, 9, 0, true},  {monday, 9, 7, true},   {monday, 9, 8, false}, {monday, 8, 59, false},
      {"ff", 0, 3, true},    {"", 12, 0, false},     {"F", 0, 3, true},     {"F", 0, 4, false},
      {"FG", 0, 0, true},    {"GF", 0, 0, false},    {"GF", 0, 7, true},
      {std::string(14, '0') + "10", 0, 59, true},    {std::string(14, '0') + "08", 0, 59, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsMinuteScheduled(c.day, c.hour, c.minute), c.on) << c.day.substr(0, 16);
}

// Local times under a chosen zone.
class LocalZone {
 public:
  explicit LocalZone(const char* zone) {
    const char* old = std::getenv("TZ");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    if (old != nullptr) old_ = old;
    // Tells an unset variable from an empty one, so that the destructor restores the right state.
    had_ = old != nullptr;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~LocalZone() {
    if (had_) ::setenv("TZ", old_.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::string old_;
  bool had_ = false;
};

std::chrono::system_clock::time_point Utc(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  // timegm reads the fields as UTC whatever TZ says; mktime would shift them by the zone under
  // test.
  return std::chrono::system_clock::from_time_t(::timegm(&tm));
}

TEST(DayStringsTest, IsScheduledReadsTheLocalWeekday) {
  LocalZone zone("UTC");
  WeekDays days;
  days[1] = std::string(144, '0') + "FF";  // Monday 09:00-09:07
  // 23 * 16 + 14 = 382 is the last byte of the day, and its bit 0x10 is minute 59.
  days[6] = std::string(23 * 16 + 14, '0') + "10";  // Saturday 23:59
  days[0] = "80";  // Sunday 00:00
  EXPECT_TRUE(IsScheduled(Utc(2024, 3, 11, 9, 7), days));    // a Monday
  EXPECT_FALSE(IsScheduled(Utc(2024, 3, 12, 9, 0), days));   // Tuesday
  EXPECT_TRUE(IsScheduled(Utc(2024, 3, 16, 23, 59), days));  // Saturday reads day 7
  EXPECT_TRUE(IsScheduled(Utc(2024, 3, 17, 0, 0), days));    // Sunday reads day 1
  EXPECT_FALSE(IsScheduled(Utc(2024, 3, 17, 0, 1), days));
  // The lookup must leave the day strings unchanged, even short ones that it doesn't pad.
  const WeekDays copy = days;
  IsScheduled(Utc(2024, 3, 11, 9, 0), days);
  EXPECT_EQ(days, copy);
}

TEST(DayStringsTest, ClockChangesFollowTheLocalCalendar) {
  LocalZone zone("Europe/Berlin");
  WeekDays days;
  // Digit 2 * 16 + 6 starts the byte for minutes 24 to 31, where 0x02 is minute 30.
  days[0] = std::string(2 * 16 + 6, '0') + "02";  // Sunday 02:30 only
  // 31 March 2024: 02:00 local becomes 03:00, so 02:30 never comes.
  int onSpring = 0;
  // The range is 00:00 to 06:00 in Berlin, around the change at 01:00 UTC.
  for (auto t = Utc(2024, 3, 30, 23, 0); t < Utc(2024, 3, 31, 4, 0); t += std::chrono::minutes(1)) {
    onSpring += IsScheduled(t, days) ? 1 : 0;
  }
  EXPECT_EQ(onSpring, 0);
  // 27 October 2024: 03:00 local goes back to 02:00, so 02:30 comes twice.
  int onAutumn = 0;
  // 02:30 local occurs at 00:30 UTC in summer time and again at 01:30 UTC in winter time, hence
  // two hits.
  for (auto t = Utc(2024, 10, 26, 22, 0); t < Utc(2024, 10, 27, 4, 0); t += std::chrono::minutes(1)) {
    onAutumn += IsScheduled(t, days) ? 1 : 0;
  }
  EXPECT_EQ(onAutumn, 2);
}

}  // namespace
}  // namespace vorlane
