/*
 * Reads a stills folder back from disk, keeping only folders with a six-digit name and pairing
 * each one's JPEG files with the records of its index file.
 */
#include "app/replay/stills_on_disk.h"

#include <algorithm>

#include "platform/files/files.h"

namespace vorlane {
namespace {

bool IsDayName(const std::string& name) {
  return name.size() == 6 && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int TwoDigits(const std::string& text, size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

}  // namespace

std::vector<DayFolderContents> ReadStillsFolder(const std::string& stillsFolder) {
  std::vector<std::string> names;
  ListFolders(stillsFolder, names, false);
  std::vector<DayFolderContents> days;
  for (const std::string& name : names) {
    if (IsDayName(name)) days.push_back(ReadDayFolder(stillsFolder, name));
  }
  return days;
}

DayFolderContents ReadDayFolder(const std::string& stillsFolder, const std::string& dayName) {
  DayFolderContents day;
  day.name = dayName;
  const std::string folder = JoinPath(stillsFolder, dayName);
  int32_t count = 0;
  int64_t total = 0;
  ListFiles(day.stills, folder, "*.jpg", count, total);
  Bytes index;
  if (ReadFileBytes(JoinPath(folder, IndexFileName), index)) {
    day.indexBytes = index.size();
    // Only whole records are taken; leftover bytes at the end are skipped but still count in
    // indexBytes, so the two can be compared.
    for (size_t at = 0; at + IndexRecordSize <= index.size(); at += IndexRecordSize)
      day.records.push_back({index[at], index[at + 1], index[at + 2], index[at + 3]});
  }
  return day;
}

std::string StillNameOfRecord(const std::string& dayName, const IndexRecord& record) {
  // The check comes first because TwoDigits does none itself; "260315" splits into 26, 3 and 15.
  if (!IsDayName(dayName)) return "";
  return StillFileName(TwoDigits(dayName, 0), TwoDigits(dayName, 2), TwoDigits(dayName, 4), record, true);
}

}  // namespace vorlane
