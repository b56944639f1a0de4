// Whole-file reads and writes that fail with a numbered error naming the file and the system's
// reason: 53 "File not found" when the file or a folder of its path is missing, 75
// "Path/File access error" for any other failure.
#pragma once

#include <span>
#include <string>

#include "platform/data/bytes.h"

namespace vorlane {

[[noreturn]] void RaiseFileError(const std::string& path, int errnum);

// The bytes of a regular file.
Bytes ReadFileOrRaise(const std::string& path);

// Creates or replaces a regular file with the bytes.
void WriteFileOrRaise(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace vorlane
