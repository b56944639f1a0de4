/*
 * Opens a folder and lists its matching names through the descriptor, so a caller can go on to act
 * on the entries relative to that same folder.
 */
#include "platform/files/folder_entries.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>

#include "platform/files/files.h"
#include "platform/text/text_compare.h"

namespace vorlane {

UniqueFd OpenFolder(const std::string& folder) {
  if (folder.empty()) return UniqueFd();
  return UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::vector<std::string> MatchingNames(int folderFd, std::string_view pattern) {
  std::vector<std::string> names;
  // closedir closes the descriptor it was given, so it gets a duplicate and the caller's stays
  // open. Both share one read position, hence the rewind before reading.
  const int readFd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
  if (readFd < 0) return names;
  DIR* dir = ::fdopendir(readFd);
  if (dir == nullptr) {
    ::close(readFd);
    return names;
  }
  ::rewinddir(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (WildcardMatch(name, pattern)) names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end(), CaseInsensitiveLess());
  return names;
}

}  // namespace vorlane
