// The remote-settings file, with which a central console reads and changes this camera's
// settings: Settings::SaveRemoteSettings and Settings::LoadRemoteSettings (declared in
// settings.h). The file is outside input: the import is all or nothing and logs no value.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vorlane {

// A larger file is refused unread (an export starts a new one in its place).
inline constexpr size_t kRemoteSettingsMaxBytes = 1 << 20;
// The export's file mode: the file holds four passwords in clear.
inline constexpr unsigned kRemoteSettingsMode = 0660;

struct RemoteImportResult {
  bool imported = false;
  // The refused key, "" when the file as a whole was refused; and why.
  std::string key;
  std::string reason;
  // The names of the fields the import changed, in field order.
  std::vector<std::string> changed;
};

}  // namespace vorlane
