// Reading a file that another program may have put in a shared folder: only a regular file that is
// no symbolic link, and only up to a size limit.
#pragma once

#include <cstddef>
#include <string>

#include "platform/data/bytes.h"

namespace vorlane {

enum class BoundedRead { Ok, Missing, NotRegular, TooLarge, Failed };

// The whole file into bytes when it is a regular file of at most maxBytes; a larger one is not read.
BoundedRead ReadRegularFile(const std::string& path, size_t maxBytes, Bytes& bytes);

}  // namespace vorlane
