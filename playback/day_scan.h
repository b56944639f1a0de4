// The disk side of a day load: listing a folder's stills and writing a day's "index.dat" whole.
#pragma once

#include <ctime>
#include <string_view>
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace vorlane {

struct ScannedStill {
  std::string name;
  std::time_t modified = 0;  // filled only when asked for
};

// Regular files of the folder whose names end in ".jpg" in any case, sorted by name ignoring
// case. A missing or unreadable folder gives none.
std::vector<ScannedStill> ScanStills(const std::string& folder, bool withModifiedTimes);

// Writes a day's whole "index.dat" through a uniquely named temporary file in the day folder, so
// that two loads of one day never mix their records. False, leaving nothing behind, on failure.
bool WriteDayIndex(const std::string& dayFolder, const Bytes& records);

// The name of a temporary index file an interrupted WriteDayIndex left behind.
bool IsDayIndexTempName(std::string_view name);

}  // namespace vorlane
