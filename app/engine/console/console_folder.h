// The console's shared folder: whether this program may use it, and the camera's files in it,
// found ignoring case as a console on Windows may write them.
#pragma once

#include <optional>
#include <string>

namespace vorlane {

// Why the link cannot use this folder and camera name; "" when it can. The folder must be an
// absolute path of an existing folder that not every user may write, and the camera name a bare
// file name, so nothing in the folder's files can choose a path elsewhere.
std::string ConsoleFolderProblem(const std::string& folder, const std::string& cameraName);

// The path of the regular file (no symbolic link) named `name` in the folder, the name compared
// ignoring case; nothing when there is none.
std::optional<std::string> FindConsoleFile(const std::string& folder, const std::string& name);

}  // namespace vorlane
