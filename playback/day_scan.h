// The disk side of a day load: listing a folder's stills and writing a day's "index.dat" whole.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace vorlane {

struct ScannedStill {
  std::string name;
  std::time_t modified = 0;  // filled only when asked for
};

// Regular files of the folder whose names end in ".jpg" in any case, sorted by name ignoring
// case. A missing or unreadable folder gives none.
std::vector<ScannedStill> ScanStills(const std::string& folder, bool withModifiedTimes);

// Writes the records to a uniquely named temporary file in the day folder, flushes it to disk and
// renames it to "index.dat". False, leaving nothing behind, when any step fails.
bool WriteDayIndex(const std::string& dayFolder, const std::string& records);

// A name of the form WriteDayIndex gives its temporary files ("index.dat." and six characters).
bool IsDayIndexTempName(const std::string& name);

}  // namespace vorlane
