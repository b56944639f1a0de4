/*
 * Builds log paths in the program folder and appends each entry through a descriptor opened for
 * that single call.
 */
#include "tools/protocol_log.h"

#include <fcntl.h>

#include "platform/files/fd_io.h"
#include "platform/files/files.h"
#include "platform/files/unique_fd.h"

namespace vorlane {

std::string ProtocolLogPath(std::string_view fileName) { return JoinPath(ProgramFolder(), fileName); }

bool AppendProtocolLog(const std::string& path, std::string_view entry) {
  UniqueFd file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (!file.Valid()) return false;
  const bool written = WriteAll(file.Get(), entry.data(), entry.size());
  // Close() stands first, since && would skip it after a failed write.
  return file.Close() && written;
}

}  // namespace vorlane
