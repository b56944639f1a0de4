// Appending to a day folder's "index.dat": one 4-byte record per still, in the order saved.
#pragma once

#include <string>

#include "playback/history_format.h"

namespace vorlane {

// Appends the record to the folder's index (created when missing) in one write, so a crash never
// leaves half a record behind a whole one. A tail that is not a whole record (torn by an earlier
// crash) is cut back first. False, with the reason in `error`, when the index cannot be written.
bool AppendDayIndexRecord(const std::string& dayFolder, const IndexRecord& record, std::string& error);

}  // namespace vorlane
