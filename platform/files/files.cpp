/*
 * Splits and joins paths and carries out file and folder operations, where a failure shows in the
 * result or is passed over silently. Content reads check the type on the open descriptor, so the
 * test and the transfer concern the same file. Listing and pattern deletion open the folder once
 * and reach its entries relative to that descriptor. Replacing writes go through a temporary file
 * and a rename, while WriteFileBytes truncates the target in place.
 */
#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/core/errors.h"
#include "platform/files/fd_io.h"
#include "platform/files/folder_entries.h"
#include "platform/files/unique_fd.h"

namespace vorlane {
namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Size as the listings report it: folders count 0.
int64_t ListedSize(int folderFd, const std::string& name) {
  struct stat st {};
  // The first call follows links, so a link counts with its target's size. A dangling link falls
  // back to the size of the link itself, and an entry that has vanished counts 0.
  if (::fstatat(folderFd, name.c_str(), &st, 0) != 0 &&
      ::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return 0;
  }
  return S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
}

// Opens an existing regular file for reading. O_NONBLOCK keeps a FIFO from blocking the open.
UniqueFd OpenRegularForReading(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return UniqueFd();
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// Best effort: makes a rename or new name in the folder durable.
void SyncFolder(const std::string& folder) {
  UniqueFd fd = OpenFolder(folder);
  if (fd.Valid()) ::fsync(fd.Get());
}

}  // namespace

void DebugTrace(std::string_view) {}

std::string WithSeparator(std::string_view folder) {
  if (folder.empty()) return {};
  const size_t last = folder.find_last_not_of('/');
  // A path made only of slashes is the root, so "//" becomes "/" and not an empty text.
  if (last == std::string_view::npos) return "/";
  std::string result(folder.substr(0, last + 1));
  result += '/';
  return result;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path = WithSeparator(folder);
  path += name;
  return path;
}

std::string ParentFolder(std::string_view path) {
  const size_t last = path.find_last_not_of('/');
  if (last == std::string_view::npos) return path.empty() ? "." : "/";
  // For "a/b/" the last name ends at "b", the slash before it is at index 1, and cutting the
  // slashes there leaves "a". For "/c" nothing but the slash precedes the name, so the root is
  // returned.
  const size_t slash = path.find_last_of('/', last);
  if (slash == std::string_view::npos) return ".";
  const size_t end = path.find_last_not_of('/', slash);
  return end == std::string_view::npos ? "/" : std::string(path.substr(0, end + 1));
}

void CreateEmptyFile(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666));
}

bool FileExists(const std::string& path) { return OpenRegularForReading(path).Valid(); }

bool FolderExists(const std::string& folder) { return IsFolder(WithSeparator(folder)); }

bool RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return true;
  // ENOENT is also reported when a folder of the path is missing, so the parent is checked to tell
  // the two cases apart.
  return errno == ENOENT && IsFolder(ParentFolder(path));
}

void DeleteFiles(const std::string& folder, const std::string& pattern, const ProgressPump& pump) {
  const UniqueFd folderFd = OpenFolder(folder);
  if (!folderFd.Valid()) return;
  int handled = 0;
  // The names are all collected before the first unlink, so deleting does not disturb the folder
  // scan.
  for (const std::string& name : MatchingNames(folderFd.Get(), pattern)) {
    ::unlinkat(folderFd.Get(), name.c_str(), 0);  // never a folder: unlinkat without AT_REMOVEDIR
    if (++handled % kEntriesBetweenPumps == 0 && pump) pump();
  }
}

bool ReadFileBytes(const std::string& path, Bytes& bytes) {
  const UniqueFd fd = OpenRegularForReading(path);
  return fd.Valid() && ReadAll(fd.Get(), bytes);
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666));
  struct stat st {};
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return WriteAll(fd.Get(), bytes.data(), bytes.size()) && fd.Close();
}

namespace {

// Writes a temporary file in folder and renames it over path; with durable, the data and then the
// rename are synced.
bool WriteThroughTemporary(const std::string& path, const Bytes& bytes, mode_t mode, const std::string& folder,
                           bool durable) {
  // Cutting the name to 200 bytes leaves room for the dot and the suffix: at most 1 + 200 + 7 =
  // 208 bytes, under the usual limit of 255. mkostemp writes the chosen letters into temp, which
  // the rename then uses.
  std::string temp = JoinPath(folder, "." + FileNameOf(path).substr(0, 200) + ".XXXXXX");
  UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd.Valid()) return false;
  // mkostemp creates the file with owner-only access, so the mode is set explicitly. Everything up
  // to the close must succeed before the rename, or an incomplete file could take the target's
  // name.
  const bool written = ::fchmod(fd.Get(), mode) == 0 && WriteAll(fd.Get(), bytes.data(), bytes.size()) &&
                       (!durable || ::fsync(fd.Get()) == 0) && fd.Close();
  if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // The new name lives in the folder, so syncing the file's data alone does not make the rename
  // durable. A failure here does not change the result.
  if (durable) SyncFolder(ParentFolder(path));
  return true;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const Bytes& bytes, mode_t mode, const std::string& tempFolder) {
  // rename cannot cross file systems, so a given tempFolder must be on the same one as path, or
  // the write returns false.
  return WriteThroughTemporary(path, bytes, mode, tempFolder.empty() ? ParentFolder(path) : tempFolder, true);
}

bool WriteFileReplacing(const std::string& path, const Bytes& bytes, mode_t mode) {
  return WriteThroughTemporary(path, bytes, mode, ParentFolder(path), false);
}

bool MakePath(const std::string& folder) {
  const std::string path = WithSeparator(folder);
  if (IsFolder(path)) return true;
  // Every prefix ending before a "/", past a leading root "/".
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    // A doubled slash yields a prefix ending in "/", which is skipped as already handled. A failed
    // mkdir is ignored because the check at the end decides, which also covers a folder another
    // process has just made.
    if (!prefix.ends_with('/') && !IsFolder(prefix)) ::mkdir(prefix.c_str(), 0777);
  }
  return IsFolder(path);
}

void ListFiles(std::vector<std::string>& names, const std::string& folder, const std::string& pattern,
               int32_t& count, int64_t& total) {
  count = 0;
  names.clear();
  const UniqueFd folderFd = OpenFolder(folder);
  if (!folderFd.Valid()) return;
  names = MatchingNames(folderFd.Get(), pattern);
  for (const std::string& name : names) total += ListedSize(folderFd.Get(), name);
  count = static_cast<int32_t>(names.size());
}

int32_t ListFolders(const std::string& folder, std::vector<std::string>& names, bool includeHidden) {
  names.clear();
  const UniqueFd folderFd = OpenFolder(folder);
  if (!folderFd.Valid()) return 0;
  for (std::string& name : MatchingNames(folderFd.Get(), "*")) {
    struct stat st {};
    // This follows links, so a link to a folder is listed as a folder and a dangling one is left
    // out.
    if (::fstatat(folderFd.Get(), name.c_str(), &st, 0) != 0 || !S_ISDIR(st.st_mode)) continue;
    if (!includeHidden && name.starts_with('.')) continue;
    names.push_back(std::move(name));
  }
  return static_cast<int32_t>(names.size());
}

std::string FileNameOf(std::string_view path) {
  const size_t last = path.find_last_of("/\\");
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

void SetFileDate(const std::string& path, OleDate date) {
  std::time_t t = 0;
  try {
    // A date that cannot be converted raises, and the catch leaves the file's times as they were.
    t = OleToTimeT(date);
  } catch (const ComError&) {
    return;  // no such time
  }
  const timespec times[2] = {{t, 0}, {t, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

bool IsBareFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  // The explicit length 3 keeps the NUL in the search set; built from the bare literal, the view
  // would end before it.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace vorlane
