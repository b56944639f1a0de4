// Week schedule day strings: 384 upper-case hex digits, 16 per hour from hour 0, one bit a minute
// (the byte's highest bit first); the last digit of each hour is unused. Pure C++.
#pragma once

#include <array>
#include <chrono>
#include <string>
#include <string_view>

namespace vorlane {

inline constexpr size_t kDayStringLength = 384;
inline constexpr size_t kHourDigits = 16;
inline constexpr std::string_view kEmptyHour = "0000000000000000";
inline constexpr std::string_view kFullHour = "FFFFFFFFFFFFFFF0";

// Seven day strings, Sunday first.
using WeekDays = std::array<std::string, 7>;

// Padded on the right with "0" to 384 digits and cut to 384.
std::string PadDayString(std::string_view day);

// Byte-wise AND, OR and NOT of hex strings, two digits a byte; a missing or non-hex pair reads 0;
// the result has the length of value1 rounded up to even, in upper case.
std::string Band(std::string_view value1, std::string_view value2);
std::string BOr(std::string_view value1, std::string_view value2);
std::string BNot(std::string_view value);

// Grid resolutions: 0 hourly, 1 half hourly, 2 quarter hourly, 3 five minutes.
int SlotsPerHour(int interval);
// The hour group with the minutes of the slot set.
std::string SlotMask(int interval, int slot);

// Whether the minute of the local time is switched on in the day string of its weekday (Sunday
// first); missing or non-hex digits read as off.
bool IsScheduled(std::chrono::system_clock::time_point when, const WeekDays& days);
// The same for a local weekday (1 = Sunday), hour and minute.
bool IsMinuteScheduled(std::string_view day, int hour, int minute);

}  // namespace vorlane
