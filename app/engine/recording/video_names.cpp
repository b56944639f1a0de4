/*
 * Builds a video path from the start time and counts up from 2 until the name is unused: 5 March
 * 2024, 14:07:09 gives "240305140709.avi".
 */
#include "app/engine/recording/video_names.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/files/files.h"

namespace vorlane {

std::string NextFreeVideoPath(const std::string& folder, OleDate when) {
  const DateFields f = OleToFields(when);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d%02d", f.year % 100, f.month, f.day, f.hour, f.minute,
                f.second);
  const std::string base = WithSeparator(folder) + stamp;
  std::string path = base + ".avi";
  struct stat info {};
  // lstat does not follow links, so a dangling link also counts as taken. Any lstat failure ends
  // the search.
  for (int copy = 2; ::lstat(path.c_str(), &info) == 0; ++copy) path = base + "-" + std::to_string(copy) + ".avi";
  return path;
}

}  // namespace vorlane
