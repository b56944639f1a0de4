// Per-user folders: the program folder and the start-up (autostart) folder.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files/files.h"

namespace vorlane {
namespace {

constexpr int kStartupFolder = 7;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string HomeFolder() {
  std::string home = Environment("HOME");
  if (!home.empty()) return home;
  passwd entry {};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    home = found->pw_dir;
  }
  return home;
}

// An XDG base folder: the variable when it holds an absolute path, else the default under home.
std::string XdgFolder(const char* variable, const char* underHome) {
  const std::string value = Environment(variable);
  if (value.starts_with('/')) return WithSeparator(value);
  const std::string home = HomeFolder();
  return home.empty() ? "" : WithSeparator(JoinPath(home, underHome));
}

}  // namespace

std::string SpecialFolderPath(int folderNumber) {
  if (folderNumber != kStartupFolder) return "";
  const std::string config = XdgFolder("XDG_CONFIG_HOME", ".config");
  return config.empty() ? "" : config + "autostart/";
}

std::string ProgramFolder() {
  const std::string own = Environment("VORLANE_HOME");
  if (!own.empty()) return WithSeparator(own);
  const std::string data = XdgFolder("XDG_DATA_HOME", ".local/share");
  return data.empty() ? "" : data + "vorlane/";
}

}  // namespace vorlane
