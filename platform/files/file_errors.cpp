/*
 * Reads or writes a whole regular file and turns a failed step into a raised error built from the
 * path and errno. Both directions open through OpenRegular, which checks the type on the open
 * descriptor before bytes move.
 */
#include "platform/files/file_errors.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/core/errors.h"
#include "platform/files/fd_io.h"
#include "platform/files/unique_fd.h"

namespace vorlane {

namespace {

// A regular file for the flags, or a raised error.
UniqueFd OpenRegular(const std::string& path, int flags) {
  UniqueFd fd(::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666));
  if (!fd.Valid()) RaiseFileError(path, errno);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) RaiseFileError(path, errno);
  // fstat succeeds on folders and devices, so errno holds no reason here and one is chosen by
  // hand.
  if (S_ISDIR(st.st_mode)) RaiseFileError(path, EISDIR);
  if (!S_ISREG(st.st_mode)) RaiseFileError(path, EINVAL);
  return fd;
}

}  // namespace

void RaiseFileError(const std::string& path, int errnum) {
  const long number = errnum == ENOENT || errnum == ENOTDIR ? err::kFileNotFound : err::kPathFileAccess;
  RaiseError(number, RuntimeErrorText(number) + " '" + path + "': " + std::strerror(errnum));
}

Bytes ReadFileOrRaise(const std::string& path) {
  const UniqueFd fd = OpenRegular(path, O_RDONLY);
  Bytes bytes;
  if (!ReadAll(fd.Get(), bytes)) RaiseFileError(path, errno);
  return bytes;
}

void WriteFileOrRaise(const std::string& path, std::span<const uint8_t> bytes) {
  UniqueFd fd = OpenRegular(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (!WriteAll(fd.Get(), bytes.data(), bytes.size())) RaiseFileError(path, errno);
  // Some file systems report a failed write only at close, so its result counts as part of the
  // write.
  if (!fd.Close()) RaiseFileError(path, errno);
}

}  // namespace vorlane
