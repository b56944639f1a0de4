/*
 * Works on schedule strings as text, two hex digits at a time, without decoding a whole day into a
 * table. The bytewise operations build new strings, so a slot's minutes are set by OR with its
 * mask and cleared by AND with the mask's complement. The minute lookup reads just the two digits
 * it needs. Bad input counts as zero in both, but the bytewise side drops the whole pair and the
 * lookup only the bad digit.
 */
#include "app/engine/housekeeping/day_strings.h"

#include <ctime>

namespace vorlane {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The byte of the pair at position (a single digit at the end counts alone); 0 when missing or
// not hex.
int PairAt(std::string_view text, size_t position) {
  if (position >= text.size()) return 0;
  const std::string_view pair = text.substr(position, 2);
  int value = 0;
  for (char c : pair) {
    const int digit = HexValue(c);
    if (digit < 0) return 0;
    value = value * 16 + digit;
  }
  return value;
}

void AppendByte(std::string& out, int value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += kDigits[(value >> 4) & 15];
  out += kDigits[value & 15];
}

template <typename Combine>
std::string Bytewise(std::string_view value1, std::string_view value2, Combine combine) {
  std::string out;
  out.reserve(value1.size() + 1);
  // The index runs over value1 alone, so surplus digits of value2 are ignored, and an odd last
  // digit still yields two: "F" comes out as "0F".
  for (size_t i = 0; i < value1.size(); i += 2) AppendByte(out, combine(PairAt(value1, i), PairAt(value2, i)) & 255);
  return out;
}

}  // namespace

std::string PadDayString(std::string_view day) {
  std::string out(day.substr(0, kDayStringLength));
  out.resize(kDayStringLength, '0');
  return out;
}

std::string Band(std::string_view value1, std::string_view value2) {
  return Bytewise(value1, value2, [](int a, int b) { return a & b; });
}

std::string BOr(std::string_view value1, std::string_view value2) {
  return Bytewise(value1, value2, [](int a, int b) { return a | b; });
}

std::string BNot(std::string_view value) {
  return Bytewise(value, {}, [](int a, int) { return 255 - a; });
}

int SlotsPerHour(int interval) {
  switch (interval) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 12;
    default: return 1;
  }
}

std::string SlotMask(int interval, int slot) {
  const int minutes = 60 / SlotsPerHour(interval);
  const int first = slot * minutes;
  unsigned char bytes[8] = {};
  // 0x80 is the first minute of a byte. Interval 2, slot 1 covers minutes 15 to 29: bytes 1 to 3
  // become 01, FF and FC, the others stay 00.
  for (int m = first; m < first + minutes && m < 60; ++m) bytes[m / 8] |= static_cast<unsigned char>(0x80 >> (m % 8));
  std::string out;
  for (unsigned char b : bytes) AppendByte(out, b);
  return out;
}

bool IsMinuteScheduled(std::string_view day, int hour, int minute) {
  // Each digit keeps its place; a missing or non-hex one reads as 0, so its minutes are off.
  const size_t position = kHourDigits * static_cast<size_t>(hour) + 2 * static_cast<size_t>(minute / 8);
  int value = 0;
  for (size_t i = position; i < position + 2; ++i) {
    const int digit = i < day.size() ? HexValue(day[i]) : -1;
    value = value * 16 + (digit < 0 ? 0 : digit);
  }
  // Hour 9, minute 10 reads the digits at 146 and 147 and tests bit 0x20.
  return (value & (0x80 >> (minute % 8))) != 0;
}

bool IsScheduled(std::chrono::system_clock::time_point when, const WeekDays& days) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  if (::localtime_r(&t, &local) == nullptr) return false;
  // tm_wday counts from 0 for Sunday, which matches the order of the array.
  return IsMinuteScheduled(days[static_cast<size_t>(local.tm_wday)], local.tm_hour, local.tm_min);
}

}  // namespace vorlane
