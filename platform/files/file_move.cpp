// MoveFiles: moves never replace an existing entry and work across file systems.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/files/fd_io.h"
#include "platform/files/files.h"
#include "platform/files/folder_entries.h"
#include "platform/files/unique_fd.h"

namespace vorlane {
namespace {

bool NameTaken(int folderFd, const std::string& name) {
  struct stat st {};
  return ::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

bool CopyContents(int from, int to) {
  std::vector<uint8_t> buffer(256 * 1024);
  for (;;) {
    const ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(to, buffer.data(), static_cast<size_t>(n))) return false;
  }
}

// True when the copy is as long as the source is now.
bool SameLength(int source, int copy) {
  struct stat a {};
  struct stat b {};
  return ::fstat(source, &a) == 0 && ::fstat(copy, &b) == 0 && a.st_size == b.st_size;
}

// Another file system: a regular file is copied under a temporary name in the destination,
// synced, checked to be as long as the source, linked to its name only while that is free, and only
// then removed from the source.
// Folders and other kinds of entries are not moved across file systems.
void CopyAcross(int sourceFd, int destinationFd, const std::string& destinationFolder, const std::string& name) {
  const UniqueFd in(::openat(sourceFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat st {};
  if (!in.Valid() || ::fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (NameTaken(destinationFd, name)) return;

  std::string temp = JoinPath(destinationFolder, ".vorlane-move-XXXXXX");
  UniqueFd out(::mkostemp(temp.data(), O_CLOEXEC));
  if (!out.Valid()) return;
  const std::string tempName = FileNameOf(temp);
  bool copied = CopyContents(in.Get(), out.Get());
  if (copied) {
    ::fchmod(out.Get(), st.st_mode & 07777);  // best effort: some file systems keep no modes
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.Get(), times);
    copied = ::fsync(out.Get()) == 0 && SameLength(in.Get(), out.Get()) && out.Close() &&
             ::linkat(destinationFd, tempName.c_str(), destinationFd, name.c_str(), 0) == 0;
  }
  ::unlinkat(destinationFd, tempName.c_str(), 0);
  if (!copied) return;
  ::fsync(destinationFd);
  ::unlinkat(sourceFd, name.c_str(), 0);
}

void MoveEntry(int sourceFd, int destinationFd, const std::string& destinationFolder, const std::string& name) {
  const char* n = name.c_str();
  if (::renameat2(sourceFd, n, destinationFd, n, RENAME_NOREPLACE) == 0) return;
  if (errno == EXDEV) return CopyAcross(sourceFd, destinationFd, destinationFolder, name);
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return;  // EEXIST and the rest: skipped

  // A file system without RENAME_NOREPLACE: a hard link never replaces either.
  if (::linkat(sourceFd, n, destinationFd, n, 0) == 0) {
    ::unlinkat(sourceFd, n, 0);
    return;
  }
  if (errno == EXDEV) return CopyAcross(sourceFd, destinationFd, destinationFolder, name);
  // Folders cannot be linked: renamed only while the name is free.
  if (errno == EPERM && !NameTaken(destinationFd, name)) ::renameat(sourceFd, n, destinationFd, n);
}

}  // namespace

void MoveFiles(const std::string& sourceFolder, const std::string& destinationFolder, const std::string& pattern,
               const ProgressPump& pump) {
  const UniqueFd sourceFd = OpenFolder(sourceFolder);
  const UniqueFd destinationFd = OpenFolder(destinationFolder);
  if (!sourceFd.Valid() || !destinationFd.Valid()) return;
  int handled = 0;
  for (const std::string& name : MatchingNames(sourceFd.Get(), pattern)) {
    MoveEntry(sourceFd.Get(), destinationFd.Get(), destinationFolder, name);
    if (++handled % kEntriesBetweenPumps == 0 && pump) pump();
  }
}

}  // namespace vorlane
