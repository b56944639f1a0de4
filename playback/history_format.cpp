#include "playback/history_format.h"

#include <cstdio>

namespace vorlane {

bool IsValidRecord(const IndexRecord& record) {
  return record.hour < 24 && record.minute < 60 && record.second < 60 && record.suffix <= MaxSuffix;
}

void AppendRecord(std::string& bytes, const IndexRecord& record) {
  bytes.push_back(static_cast<char>(record.hour));
  bytes.push_back(static_cast<char>(record.minute));
  bytes.push_back(static_cast<char>(record.second));
  bytes.push_back(static_cast<char>(record.suffix));
}

IndexRecord RecordAt(std::string_view bytes, size_t offset) {
  const auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[offset + i]); };
  return IndexRecord{at(0), at(1), at(2), at(3)};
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
  return static_cast<unsigned char>(c);
}

std::string DayFolderName(int year, int month, int day, bool twoDigitYear) {
  char text[48];
  if (twoDigitYear) {
    std::snprintf(text, sizeof text, "%02d%02d%02d", year % 100, month, day);
  } else {
    std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  }
  return text;
}

std::string StillFileName(int year, int month, int day, const IndexRecord& record, bool twoDigitYear) {
  if (!IsValidRecord(record)) return {};
  char time[16];
  std::snprintf(time, sizeof time, "%02d%02d%02d%c.jpg", record.hour, record.minute, record.second,
                SuffixCharacter(record.suffix));
  return DayFolderName(year, month, day, twoDigitYear) + time;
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
  const std::string rest(fileName.substr(start));
  std::sscanf(rest.c_str(), "%2d%2d%2d", &time.hour, &time.minute, &time.second);
  const size_t suffixAt = start + 6;
  if (suffixAt < fileName.size()) time.suffix = SuffixValue(fileName[suffixAt]);
  return time;
}

}  // namespace vorlane
