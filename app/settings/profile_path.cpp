/*
 * Finds a profile's file even where the file system tells case apart, falling back to the exact
 * path.
 */
#include "app/settings/profile_path.h"

#include <filesystem>
#include <system_error>

#include "platform/files/files.h"
#include "platform/text/text_compare.h"

namespace vorlane {

std::string ProfilePath(const std::string& profilesFolder, const std::string& name) {
  const std::string exact = JoinPath(profilesFolder, name);
  std::error_code error;
  if (std::filesystem::exists(exact, error)) return exact;
  // A folder that cannot be listed sets the error code and ends the loop without an exception.
  for (std::filesystem::directory_iterator it(profilesFolder, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (EqualsIgnoreCase(entry, name)) return JoinPath(profilesFolder, entry);
  }
  return exact;
}

}  // namespace vorlane
