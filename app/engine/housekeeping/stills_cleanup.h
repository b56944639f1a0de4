// The file work of the archive and the disk-space guard on the day folders ("yymmdd") of the
// stills folder. Day folders are opened without following symbolic links and only regular files
// in them are removed, so nothing outside the stills tree is touched. Thread-agnostic: no Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

// Exactly six digits.
bool IsDayFolderName(std::string_view name);

// The day folders under the stills folder that are real folders (not links), sorted: oldest first.
std::vector<std::string> ListDayFolders(const std::string& stillsFolder);

// Removes the day folder's stills ("*.jpg"), "thumbs.db", "pspbrwse.jbf" and "index.dat", then
// the folder itself. True when the folder is gone.
bool RemoveDayFolder(const std::string& stillsFolder, const std::string& name);

// Moves the day folder's stills into target (made when missing), never replacing a file there,
// removes the leftovers as RemoveDayFolder does and the folder. True when the folder is gone.
bool MoveDayFolder(const std::string& stillsFolder, const std::string& name, const std::string& target);

// Free bytes available to the program on the volume of the folder; nothing when the query fails.
using FreeSpaceQuery = std::function<std::optional<uint64_t>(const std::string& folder)>;
std::optional<uint64_t> FreeBytesOf(const std::string& folder);

inline constexpr int kGuardBatch = 50;

struct GuardBatchResult {
  std::string folder;     // the day folder worked on; empty when no day folder holds a file
  int removed = 0;
  bool folderLeft = false;  // every file went but the folder could not be removed
};

// Removes up to 50 regular files (in name order) of the oldest day folder holding any, and the
// folder when that was all of them.
GuardBatchResult RemoveOldestStills(const std::string& stillsFolder);

}  // namespace vorlane
