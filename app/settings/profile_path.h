// Where a profile's file lives: the profiles folder and the name, found ignoring case.
#pragma once

#include <string>

namespace vorlane {

// The path of the profile's file: an entry of the folder whose name equals the profile name
// ignoring case (the exact name preferred), else folder + name. The name must be a bare file name.
std::string ProfilePath(const std::string& profilesFolder, const std::string& name);

}  // namespace vorlane
