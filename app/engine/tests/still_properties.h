// Reads a Boolean property of a still file's metadata block, for tests.
#pragma once

#include <optional>
#include <string>

#include "platform/data/bytes.h"
#include "platform/files/files.h"
#include "platform/data/propertyset.h"

namespace vorlane::testing {

// The Boolean property of the still's metadata (the comment segment that ends at the JPEG's
// closing FF D9); none when the file, the block or the property is missing.
inline std::optional<bool> StillProperty(const std::string& path, const std::string& name) {
  Bytes file;
  if (!ReadFileBytes(path, file)) return std::nullopt;
  for (size_t at = 2; at + 4 <= file.size(); ++at) {
    if (file[at] != 0xFF || file[at + 1] != 0xFE) continue;
    const size_t length = static_cast<size_t>(file[at + 2] << 8 | file[at + 3]);
    const size_t end = at + 2 + length;
    if (length < 2 || end + 2 > file.size() || file[end] != 0xFF || file[end + 1] != 0xD9) continue;
    PropertySet bag;
    bag.SetContents(Bytes(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                          file.begin() + static_cast<std::ptrdiff_t>(end)));
    if (!bag.Contains(name)) return std::nullopt;
    return bag.ReadBoolean(name);
  }
  return std::nullopt;
}

}  // namespace vorlane::testing
