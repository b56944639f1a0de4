/*
 * Opens the day's index, cuts off an incomplete tail, then appends one record and closes the file.
 * Each failure returns false with the system's reason.
 */
#include "app/engine/stills/day_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/files.h"
#include "platform/files/unique_fd.h"

namespace vorlane {

bool AppendDayIndexRecord(const std::string& dayFolder, const IndexRecord& record, std::string& error) {
  const std::string path = JoinPath(dayFolder, IndexFileName);
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  struct stat info {};
  if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0) {
    error = std::strerror(errno);
    return false;
  }
  // With 4-byte records a size of 10 leaves 2 torn bytes, so the file is cut to 8. Otherwise later
  // records would be read out of step.
  const off_t torn = info.st_size % static_cast<off_t>(IndexRecordSize);
  if (torn != 0 && ::ftruncate(fd.Get(), info.st_size - torn) != 0) {
    error = std::strerror(errno);
    return false;
  }
  const uint8_t bytes[IndexRecordSize] = {record.hour, record.minute, record.second, record.suffix};
  ssize_t written;
  do written = ::write(fd.Get(), bytes, sizeof bytes);
  while (written < 0 && errno == EINTR);
  if (written == static_cast<ssize_t>(sizeof bytes)) {
    // Closing can still report a write error, so success waits for it.
    if (fd.Close()) return true;
    error = std::strerror(errno);
    return false;
  }
  error = written < 0 ? std::strerror(errno) : "the disk took only part of the record";
  // A part of a record (disk full) is taken back, so the next append starts whole.
  if (written > 0 && ::ftruncate(fd.Get(), info.st_size - torn) != 0) error += ", and the part stays";
  return false;
}

}  // namespace vorlane
