/*
 * Turns dates, times and sequence values into still names and reads them back out of names.
 * StillFileName extends the name DayFolderName builds, NamesRecord checks a name against the same
 * layout without building a string, and ParseStillTime goes the other way. The functions share no
 * state, but they must agree on the layout: a change to the name's tail in one has to be made in
 * the others.
 */
#include "playback/history_format.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace vorlane {
namespace {

// Appends the value as printf's "%0<width>d" does (names are made for every still of a load).
void AppendPadded(std::string& out, int value, int width) {
  // Zeros belong behind the minus sign: -5 at width 4 is "-005", which the padding below would
  // turn into "00-5".
  if (value < 0) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    out += text;
    return;
  }
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const int length = static_cast<int>(end - digits);
  // The width is a minimum, so a longer value keeps all its digits.
  if (length < width) out.append(static_cast<size_t>(width - length), '0');
  out.append(digits, end);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsValidRecord(const IndexRecord& record) {
  return record.hour < 24 && record.minute < 60 && record.second < 60 && record.suffix <= MaxSuffix;
}

void AppendRecord(Bytes& bytes, const IndexRecord& record) {
  bytes.insert(bytes.end(), {record.hour, record.minute, record.second, record.suffix});
}

char SuffixCharacter(int suffix) {
  if (suffix >= 0 && suffix <= 9) return static_cast<char>('0' + suffix);
  if (suffix >= 10 && suffix <= MaxSuffix) return static_cast<char>('a' + suffix - 10);
  return '\0';
}

int SuffixValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // The cast keeps characters above 127 from coming out negative. All results of this branch for
  // punctuation such as '.' (46) exceed MaxSuffix, so they make a record invalid.
  return static_cast<unsigned char>(c);
}

std::string DayFolderName(int year, int month, int day, bool twoDigitYear) {
  std::string name;
  name.reserve(24);
  AppendPadded(name, twoDigitYear ? year % 100 : year, twoDigitYear ? 2 : 4);
  AppendPadded(name, month, 2);
  AppendPadded(name, day, 2);
  return name;
}

std::string StillFileName(int year, int month, int day, const IndexRecord& record, bool twoDigitYear) {
  if (!IsValidRecord(record)) return {};
  std::string name = DayFolderName(year, month, day, twoDigitYear);
  AppendPadded(name, record.hour, 2);
  AppendPadded(name, record.minute, 2);
  AppendPadded(name, record.second, 2);
  name += SuffixCharacter(record.suffix);
  name += ".jpg";
  return name;
}

bool NamesRecord(std::string_view fileName, std::string_view dayFolderName, const IndexRecord& record) {
  // The 11 characters are six time digits, the sequence character and ".jpg". Checking the record
  // first guarantees that each time field fits two digits and that the sequence character is not
  // '\0'. The comparison is exact, so a name ending in ".JPG" does not match.
  if (!IsValidRecord(record) || fileName.size() != dayFolderName.size() + 11 || !fileName.starts_with(dayFolderName)) {
    return false;
  }
  const auto tens = [](int value) { return static_cast<char>('0' + value / 10); };
  const auto ones = [](int value) { return static_cast<char>('0' + value % 10); };
  const char time[11] = {tens(record.hour),   ones(record.hour),   tens(record.minute),
                         ones(record.minute), tens(record.second), ones(record.second),
                         SuffixCharacter(record.suffix), '.', 'j', 'p', 'g'};
  return fileName.substr(dayFolderName.size()) == std::string_view(time, sizeof time);
}

std::string RelativeStillName(int year, int month, int day, std::string_view fileName, bool twoDigitYear) {
  std::string name = DayFolderName(year, month, day, twoDigitYear);
  name += '/';
  name += fileName;
  return name;
}

StillTime ParseStillTime(std::string_view fileName, bool twoDigitYear) {
  StillTime time;
  const size_t start = twoDigitYear ? 6 : 8;
  if (fileName.size() <= start) return time;
  const std::string_view digits = fileName.substr(start, 6);
  // Only the digits are checked, not the ranges: "997788" gives hour 99, so callers have to limit
  // the values themselves.
  if (digits.size() == 6 && std::all_of(digits.begin(), digits.end(), IsDigit)) {
    const auto pair = [&](size_t at) { return (digits[at] - '0') * 10 + (digits[at + 1] - '0'); };
    time.hour = pair(0);
    time.minute = pair(2);
    time.second = pair(4);
  } else {
    // As many two-character numbers as parse, the way "%2d%2d%2d" reads them.
    const std::string rest(fileName.substr(start));
    // Reading stops at the first number that fails: "12xx30" sets the hour to 12 and leaves minute
    // and second at 0. The copy is needed because sscanf wants a terminated string.
    std::sscanf(rest.c_str(), "%2d%2d%2d", &time.hour, &time.minute, &time.second);
  }
  // The position is fixed, whether or not the time parsed. A name without a sequence character,
  // such as "20240307090502.jpg", therefore yields the code of the dot.
  const size_t suffixAt = start + 6;
  if (suffixAt < fileName.size()) time.suffix = SuffixValue(fileName[suffixAt]);
  return time;
}

}  // namespace vorlane
