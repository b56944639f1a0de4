/*
 * Opens a path without following a final symbolic link, checks the type and size on the open
 * descriptor, then reads it in chunks under the limit. The caller's buffer is assigned only on
 * success, so any other result leaves it unchanged.
 */
#include "platform/files/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "platform/files/unique_fd.h"

namespace vorlane {

BoundedRead ReadRegularFile(const std::string& path, size_t maxBytes, Bytes& bytes) {
  // O_NONBLOCK: a named pipe in place of the file must not hold the reader.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd.Valid()) {
    if (errno == ENOENT || errno == ENOTDIR) return BoundedRead::Missing;
    // O_NOFOLLOW makes open fail with ELOOP when the last path component is a symbolic link, hence
    // NotRegular.
    return errno == ELOOP ? BoundedRead::NotRegular : BoundedRead::Failed;
  }
  struct stat status {};
  if (::fstat(fd.Get(), &status) != 0) return BoundedRead::Failed;
  if (!S_ISREG(status.st_mode)) return BoundedRead::NotRegular;
  if (static_cast<uint64_t>(status.st_size) > maxBytes) return BoundedRead::TooLarge;
  Bytes read;
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return BoundedRead::Failed;
    }
    if (got == 0) break;
    // The file grew while it was read.
    if (read.size() + static_cast<size_t>(got) > maxBytes) return BoundedRead::TooLarge;
    read.insert(read.end(), buffer, buffer + got);
  }
  bytes = std::move(read);
  return BoundedRead::Ok;
}

}  // namespace vorlane
