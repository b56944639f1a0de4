// Opening a folder and reading its matching entries, shared by the file helpers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files/unique_fd.h"

namespace vorlane {

// DeleteFiles and MoveFiles call their progress pump after this many entries.
inline constexpr int kEntriesBetweenPumps = 11;

// The folder opened for reading its entries; invalid when it is no folder or cannot be opened.
UniqueFd OpenFolder(const std::string& folder);

// Entry names of an open folder (never "." or "..") that match the Windows pattern, sorted ignoring
// case. Empty when the folder cannot be read.
std::vector<std::string> MatchingNames(int folderFd, std::string_view pattern);

}  // namespace vorlane
