#include "playback/day_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/files.h"
#include "platform/text_compare.h"
#include "playback/history_format.h"

namespace vorlane {
namespace {

bool EndsWithJpg(const char* name, size_t length) {
  return length >= 4 && EqualsIgnoreCase(std::string_view(name + length - 4, 4), ".jpg");
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

std::vector<ScannedStill> ScanStills(const std::string& folder, bool withModifiedTimes) {
  std::vector<ScannedStill> stills;
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return stills;
  const int dirFd = ::dirfd(dir.get());
  while (const dirent* entry = ::readdir(dir.get())) {
    const size_t length = std::char_traits<char>::length(entry->d_name);
    if (!EndsWithJpg(entry->d_name, length)) continue;
    ScannedStill still;
    const bool knownRegular = entry->d_type == DT_REG;
    if (!knownRegular && entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) continue;
    if (!knownRegular || withModifiedTimes) {
      struct stat info {};
      if (::fstatat(dirFd, entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
      still.modified = info.st_mtime;
    }
    still.name.assign(entry->d_name, length);
    stills.push_back(std::move(still));
  }
  // Name order ignoring case, ties by the bytes: sorted on lower-case keys made once.
  std::vector<std::pair<std::string, size_t>> keys(stills.size());
  for (size_t i = 0; i < stills.size(); ++i) {
    keys[i].first = LowerAscii(stills[i].name);
    keys[i].second = i;
  }
  std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : stills[a.second].name < stills[b.second].name;
  });
  std::vector<ScannedStill> sorted;
  sorted.reserve(stills.size());
  for (const auto& key : keys) sorted.push_back(std::move(stills[key.second]));
  return sorted;
}

bool WriteDayIndex(const std::string& dayFolder, const Bytes& records) {
  return WriteFileAtomic(dayFolder + "/" + std::string(IndexFileName), records, 0644);
}

bool IsDayIndexTempName(std::string_view name) {
  // WriteFileAtomic's temporary: "." + the name + "." + six characters.
  const std::string prefix = "." + std::string(IndexFileName) + ".";
  return name.size() == prefix.size() + 6 && name.starts_with(prefix);
}

}  // namespace vorlane
