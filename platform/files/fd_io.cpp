/*
 * Repeats read and write until the whole transfer is done, because one call may move fewer bytes
 * than asked or be interrupted by a signal.
 */
#include "platform/files/fd_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vorlane {

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, Bytes& bytes) {
  // Reads straight into a buffer of the file's size; a small buffer finds the end or what grew.
  struct stat st {};
  Bytes read;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) read.resize(static_cast<size_t>(st.st_size));
  size_t used = 0;
  uint8_t more[65536];
  for (;;) {
    // Once the sized buffer is full, reads go to the small one, so a file that reports size 0 is
    // still read to its end.
    const bool full = used == read.size();
    const ssize_t n = full ? ::read(fd, more, sizeof more) : ::read(fd, read.data() + used, read.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    if (full) read.insert(read.end(), more, more + n);
    used += static_cast<size_t>(n);
  }
  // Drops the unfilled tail when the file turned out shorter than fstat said.
  read.resize(used);
  bytes = std::move(read);
  return true;
}

}  // namespace vorlane
