/*
 * Judges whether the shared folder and camera name may be used, and finds a file there whatever
 * the case of its name. Both functions ask the file system afresh and keep no state.
 */
#include "app/engine/console/console_folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "platform/files/files.h"
#include "platform/text/text_compare.h"

namespace vorlane {
namespace {

bool IsRegularFile(const std::string& path) {
  // lstat looks at the link itself, so a symbolic link fails here even when it points to a regular
  // file.
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::string ConsoleFolderProblem(const std::string& folder, const std::string& cameraName) {
  if (!IsBareFileName(cameraName)) return "the camera name \"" + cameraName + "\" is no bare file name";
  if (folder.empty() || folder.front() != '/') return "the folder \"" + folder + "\" is no absolute path";
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    return "the folder \"" + folder + "\" does not exist";
  if ((status.st_mode & S_IWOTH) != 0) return "any user may write the folder \"" + folder + "\"";
  return "";
}

std::optional<std::string> FindConsoleFile(const std::string& folder, const std::string& name) {
  const std::string exact = JoinPath(folder, name);
  // The exact spelling wins and saves the scan. Otherwise the first match in directory order is
  // taken, and that order is not defined.
  if (IsRegularFile(exact)) return exact;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) return std::nullopt;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (!EqualsIgnoreCase(entry->d_name, name)) continue;
    std::string path = JoinPath(folder, entry->d_name);
    if (IsRegularFile(path)) return path;
  }
  return std::nullopt;
}

}  // namespace vorlane
