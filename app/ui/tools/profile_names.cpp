/*
 * Checks profile names and renames profile files. The checks run in a set order and the first
 * broken rule gives the message. Comparison folds only the letters A to Z, so it does not depend
 * on the locale.
 */
#include "app/ui/tools/profile_names.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/files/files.h"

namespace vorlane {

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = Lower(c);
  return lower;
}

bool IsAsciiAlphanumeric(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Only the exact device names count: "COM1" is refused, while "com10" passes because it has five
// characters.
bool IsReserved(const std::string& name) {
  const std::string lower = LowerCase(name);
  if (lower == "con" || lower == "aux" || lower == "prn" || lower == "nul") return true;
  return lower.size() == 4 && (lower.starts_with("com") || lower.starts_with("lpt")) && lower[3] >= '0' &&
         lower[3] <= '9';
}

}  // namespace

std::optional<std::string> ProfileNameError(const std::string& name) {
  // Has to come first, since front() below needs at least one character.
  if (name.empty()) return kProfileNameEmpty;
  if (name.find_first_of("\\/:*?#'\"<>|") != std::string::npos) return kProfileNameBadCharacters;
  if (name.size() > 255) return kProfileNameTooLong;
  if (!IsAsciiAlphanumeric(name.front())) return kProfileNameFirstCharacter;
  if (IsReserved(name)) return kProfileNameReserved;
  // What the rules let through but a file name cannot hold (a NUL byte).
  if (!IsBareFileName(name)) return kProfileNameBadCharacters;
  return std::nullopt;
}

bool SameProfileName(const std::string& a, const std::string& b) { return LowerCase(a) == LowerCase(b); }

// The names are appended directly, so folder must end with a slash.
std::string RenameProfileFile(const std::string& folder, const std::string& oldName, const std::string& newName) {
  if (!IsBareFileName(oldName) || !IsBareFileName(newName)) return std::strerror(EINVAL);
  if (oldName == newName) return "";
  const std::string from = folder + oldName;
  const std::string to = folder + newName;
  // The kernel checks and renames in one step, so an existing target gives an error and is left as
  // it is.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return "";
  // These three errors can mean the flag is not supported; others, such as an existing target, are
  // final.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return std::strerror(errno);
  // A file system without RENAME_NOREPLACE: a hard link never replaces either.
  if (::link(from.c_str(), to.c_str()) != 0) return std::strerror(errno);
  ::unlink(from.c_str());
  return "";
}

}  // namespace vorlane
