// What the engine left in a stills folder: the day folders, each with its still files and the
// records of its "index.dat", and the still name each record stands for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "playback/history_format.h"

namespace vorlane {

struct DayFolderContents {
  std::string name;                  // "yymmdd"
  std::vector<std::string> stills;   // the ".jpg" files, sorted by name
  std::vector<IndexRecord> records;  // whole records of "index.dat", in file order
  uintmax_t indexBytes = 0;          // the file's size (0 when missing)
};

// The day folders ("yymmdd") of the stills folder, in name order.
std::vector<DayFolderContents> ReadStillsFolder(const std::string& stillsFolder);
DayFolderContents ReadDayFolder(const std::string& stillsFolder, const std::string& dayName);

// The still file name a record of the day folder stands for; "" for a record out of range.
std::string StillNameOfRecord(const std::string& dayName, const IndexRecord& record);

}  // namespace vorlane
