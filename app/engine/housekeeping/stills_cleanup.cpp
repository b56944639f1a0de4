/*
 * Deletes or moves stills through open folder descriptors, so a path swapped during the work can't
 * redirect it. Each operation opens the stills folder, then the day folder relative to it, handles
 * the regular files and finally tries to remove the folder. That last step decides the archive's
 * result: whatever is left behind makes it fail. The disk guard takes a small batch from one
 * folder per call and depends on being called again.
 */
#include "app/engine/housekeeping/stills_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files/files.h"
#include "platform/files/folder_entries.h"
#include "platform/files/unique_fd.h"

namespace vorlane {
namespace {

constexpr const char* kLeftovers[] = {"thumbs.db", "pspbrwse.jbf", "index.dat"};

UniqueFd OpenNoFollow(int parentFd, const std::string& name) {
  // With these flags the open fails when the name is a symbolic link or not a folder.
  return UniqueFd(::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool IsRegularAt(int folderFd, const std::string& name) {
  struct stat st {};
  // The entry itself is examined and not what it points to, so a link to a regular file doesn't
  // count as one.
  return ::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

// Unlinks the entry when it is a regular file.
void RemoveRegular(int folderFd, const std::string& name) {
  if (IsRegularAt(folderFd, name)) ::unlinkat(folderFd, name.c_str(), 0);
}

std::vector<std::string> RegularFiles(int folderFd, std::string_view pattern) {
  std::vector<std::string> names = MatchingNames(folderFd, pattern);
  std::erase_if(names, [folderFd](const std::string& name) { return !IsRegularAt(folderFd, name); });
  return names;
}

// Removes the leftovers and the folder; true when it is gone.
bool RemoveEmptiedFolder(int stillsFd, int dayFd, const std::string& name) {
  for (const char* leftover : kLeftovers) RemoveRegular(dayFd, leftover);
  // The system refuses to remove a folder that still holds something, so an unexpected file or
  // subfolder survives and the result is false.
  return ::unlinkat(stillsFd, name.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace

bool IsDayFolderName(std::string_view name) {
  return name.size() == 6 && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> ListDayFolders(const std::string& stillsFolder) {
  const UniqueFd stillsFd = OpenFolder(stillsFolder);
  std::vector<std::string> days;
  if (!stillsFd.Valid()) return days;
  for (const std::string& name : MatchingNames(stillsFd.Get(), "*")) {
    struct stat st {};
    if (IsDayFolderName(name) && ::fstatat(stillsFd.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(st.st_mode)) {
      days.push_back(name);
    }
  }
  // Names are "yymmdd", so text order is date order within a century: "231231" comes before
  // "240101".
  std::sort(days.begin(), days.end());
  return days;
}

bool RemoveDayFolder(const std::string& stillsFolder, const std::string& name) {
  const UniqueFd stillsFd = OpenFolder(stillsFolder);
  if (!stillsFd.Valid() || !IsDayFolderName(name)) return false;
  const UniqueFd dayFd = OpenNoFollow(stillsFd.Get(), name);
  if (!dayFd.Valid()) return false;
  // Failed deletions aren't checked here, because a still that remains makes the removal of the
  // folder fail.
  for (const std::string& still : RegularFiles(dayFd.Get(), "*.jpg")) ::unlinkat(dayFd.Get(), still.c_str(), 0);
  return RemoveEmptiedFolder(stillsFd.Get(), dayFd.Get(), name);
}

bool MoveDayFolder(const std::string& stillsFolder, const std::string& name, const std::string& target) {
  const UniqueFd stillsFd = OpenFolder(stillsFolder);
  if (!stillsFd.Valid() || !IsDayFolderName(name)) return false;
  const UniqueFd dayFd = OpenNoFollow(stillsFd.Get(), name);
  if (!dayFd.Valid() || !MakePath(target)) return false;
  // The folder is reached through its descriptor, so a link put in its place meanwhile is not followed.
  MoveFiles("/proc/self/fd/" + std::to_string(dayFd.Get()), target, "*.jpg");
  // A still that was not moved, such as one whose name is already taken in the target, keeps the
  // folder in place and gives false.
  return RemoveEmptiedFolder(stillsFd.Get(), dayFd.Get(), name);
}

std::optional<uint64_t> FreeBytesOf(const std::string& folder) {
  struct statvfs st {};
  if (::statvfs(folder.c_str(), &st) != 0) return std::nullopt;
  // f_bavail leaves out blocks reserved for privileged users, and f_frsize is the unit it is
  // counted in.
  return static_cast<uint64_t>(st.f_bavail) * static_cast<uint64_t>(st.f_frsize);
}

GuardBatchResult RemoveOldestStills(const std::string& stillsFolder) {
  GuardBatchResult result;
  const UniqueFd stillsFd = OpenFolder(stillsFolder);
  if (!stillsFd.Valid()) return result;
  for (const std::string& name : ListDayFolders(stillsFolder)) {
    const UniqueFd dayFd = OpenNoFollow(stillsFd.Get(), name);
    // A folder that can't be opened or holds no matching file is passed over, so it doesn't block
    // the clean-up of later days.
    if (!dayFd.Valid()) continue;
    std::vector<std::string> files = RegularFiles(dayFd.Get(), "*.*");
    if (files.empty()) continue;
    result.folder = name;
    const bool all = files.size() <= static_cast<size_t>(kGuardBatch);
    // A folder with 120 files takes three calls, removing 50, 50 and 20; the last one also removes
    // the folder.
    if (!all) files.resize(kGuardBatch);
    for (const std::string& file : files) {
      if (::unlinkat(dayFd.Get(), file.c_str(), 0) == 0) ++result.removed;
    }
    // The folder is tried only after every file went. If a deletion failed, folderLeft stays
    // false, as it reports just the case of an emptied folder that can't be removed.
    if (all && result.removed == static_cast<int>(files.size())) {
      result.folderLeft = ::unlinkat(stillsFd.Get(), name.c_str(), AT_REMOVEDIR) != 0;
    }
    return result;
  }
  return result;
}

}  // namespace vorlane
