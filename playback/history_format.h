// The feed history on disk, shared by everything that writes or reads it: day folder names, still
// file names and their sequence character, and the 4-byte records of a day's "index.dat".
//
// Day folders: "YYYYMMDD" or, in the two-digit-year form, "YYMMDD" (year modulo 100).
// Stills: the folder name, "hhmmss", one sequence character and ".jpg" ("YYYYMMDDhhmmssC.jpg").
// The sequence character is "0".."9" for 0..9 and "a".."z" for 10..35.
// "index.dat": headerless records of hour, minute, second and sequence value, one byte each, one
// record per still in the order written; a trailing partial record is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/data/bytes.h"

namespace vorlane {

inline constexpr std::string_view IndexFileName = "index.dat";
inline constexpr size_t IndexRecordSize = 4;
inline constexpr int MaxSuffix = 35;

struct IndexRecord {
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t suffix = 0;

  bool operator==(const IndexRecord&) const = default;
};

// Every field within its range (hour 0..23, minute and second 0..59, suffix 0..35).
bool IsValidRecord(const IndexRecord& record);
// Appends the record's four bytes.
void AppendRecord(Bytes& bytes, const IndexRecord& record);

// "0".."9" for 0..9, "a".."z" for 10..35; '\0' for any other value.
char SuffixCharacter(int suffix);
// A digit gives 0..9, a letter 10..35 in either case, any other character its code (0..255).
int SuffixValue(char c);

// "YYYYMMDD", or "YYMMDD" with the year modulo 100.
std::string DayFolderName(int year, int month, int day, bool twoDigitYear);
// The still name a record stands for on the given day; "" when the record is not valid.
std::string StillFileName(int year, int month, int day, const IndexRecord& record, bool twoDigitYear);
// Whether fileName is the name StillFileName gives for the record in the day folder named
// dayFolderName, compared in place.
bool NamesRecord(std::string_view fileName, std::string_view dayFolderName, const IndexRecord& record);
// Day folder, "/" and the file name.
std::string RelativeStillName(int year, int month, int day, std::string_view fileName, bool twoDigitYear);

// The time a still's name carries. Fields that do not parse stay 0.
struct StillTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int suffix = 0;
};
// Reads up to three two-digit numbers after the date part (6 or 8 characters) and the sequence
// character behind them (0 when the name ends before it).
StillTime ParseStillTime(std::string_view fileName, bool twoDigitYear);

}  // namespace vorlane
