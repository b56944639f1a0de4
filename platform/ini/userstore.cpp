/*
 * Maps registry-style calls onto INI files. Root 0 takes the file and section from the key path
 * itself, while current-user keys must pass UserSection and then share one file, with the key path
 * as section name. Values go through EscapeText on the way in and UnescapeText on the way out, so
 * line breaks in a value must be handled there, as an INI line cannot hold them.
 */
#include "platform/ini/userstore.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/core/errors.h"
#include "platform/files/files.h"
#include "platform/ini/ini.h"
#include "platform/text/text_compare.h"
#include "platform/text/text_escape.h"

namespace vorlane {
namespace {

struct ProfileKey {
  std::string file;
  std::string section;
};

// "path/to/file.ini/section": split at the last "/".
std::optional<ProfileKey> SplitProfileKey(const std::string& keyPath) {
  const size_t slash = keyPath.rfind('/');
  // "a/b.ini/Main" gives the file "a/b.ini" and the section "Main". A slash only at index 0 would
  // leave no file name, so it is refused.
  if (slash == std::string::npos || slash == 0) return std::nullopt;
  return ProfileKey{keyPath.substr(0, slash), keyPath.substr(slash + 1)};
}

// The section that holds a current-user key, or nothing for a key outside the program's own.
std::optional<std::string> UserSection(int32_t root, const std::string& keyPath) {
  if (root != kHKeyCurrentUser) return std::nullopt;
  std::string_view path = keyPath;
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  const std::string_view own = kVorlaneKeyPath;
  if (path.size() < own.size() || !EqualsIgnoreCase(path.substr(0, own.size()), own)) return std::nullopt;
  // The prefix must end at a "\" or at the end of the path; otherwise a sibling key whose name
  // merely starts the same would match.
  if (path.size() > own.size() && path[own.size()] != '\\') return std::nullopt;
  return std::string(path);
}

// Needed only before writes. Reading or deleting copes with a missing file, which counts as empty.
bool PrepareUserStore() { return MakePath(ParentFolder(UserStoreFile())); }

}  // namespace

std::string UserStoreFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  // An empty or relative value is treated like an unset one.
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : "") + "/.config";
  }
  return JoinPath(base, "Quentor/Vorlane.ini");
}

void RegistryCreateKey(int32_t root, const std::string& keyPath) {
  if (root == kPrivateProfileRoot) RaiseError(err::kInvalidCall);
  if (const auto section = UserSection(root, keyPath); section && PrepareUserStore()) {
    EnsureProfileSection(UserStoreFile(), *section);
  }
}

void RegistryWriteValue(int32_t root, const std::string& keyPath, const std::string& name, const std::string& value) {
  if (root == kPrivateProfileRoot) {
    if (const auto key = SplitProfileKey(keyPath)) WriteProfileString(key->file, key->section, name, EscapeText(value));
    return;
  }
  if (const auto section = UserSection(root, keyPath); section && PrepareUserStore()) {
    WriteProfileString(UserStoreFile(), *section, name, EscapeText(value));
  }
}

std::string RegistryReadValue(int32_t root, const std::string& keyPath, const std::string& name) {
  if (root == kPrivateProfileRoot) {
    const auto key = SplitProfileKey(keyPath);
    // Root 0 uses the reader that limits the length; the user store below returns the value uncut.
    return key ? UnescapeText(ReadProfileString(key->file, key->section, name)) : "";
  }
  if (const auto section = UserSection(root, keyPath)) {
    return UnescapeText(ReadProfileValue(UserStoreFile(), *section, name).value_or(""));
  }
  return "";
}

void RegistryDeleteValue(int32_t root, const std::string& keyPath, const std::string& name) {
  if (root == kPrivateProfileRoot) RaiseError(err::kInvalidCall);
  if (const auto section = UserSection(root, keyPath)) DeleteProfileKey(UserStoreFile(), *section, name);
}

}  // namespace vorlane
