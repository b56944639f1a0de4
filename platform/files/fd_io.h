// Whole-buffer reads and writes on a file descriptor, retrying short transfers and EINTR.
#pragma once

#include <cstddef>

#include "platform/data/bytes.h"

namespace vorlane {

bool WriteAll(int fd, const void* data, size_t size);
// Reads until end of file, replacing `bytes`; false (bytes untouched) on a read error.
bool ReadAll(int fd, Bytes& bytes);

}  // namespace vorlane
