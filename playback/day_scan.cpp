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

// Order ignoring ASCII case, then by the bytes.
bool NameBefore(const std::string& a, const std::string& b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(LowerAscii(a[i])), y = static_cast<unsigned char>(LowerAscii(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

struct SortKey {
  uint64_t high = 0;  // lower-case bytes 0..7, the first the most significant; missing bytes 0
  uint64_t low = 0;   // bytes 8..15
  size_t index = 0;
};

SortKey KeyOf(const std::string& name, size_t index) {
  SortKey key;
  key.index = index;
  for (size_t i = 0; i < 16; ++i) {
    const uint64_t byte = i < name.size() ? static_cast<unsigned char>(LowerAscii(name[i])) : 0;
    (i < 8 ? key.high : key.low) |= byte << (8 * (7 - i % 8));
  }
  return key;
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
  // Name order ignoring case, ties by the bytes. Still names share their first characters, so
  // each is keyed by its first 16 lower-case bytes as two numbers; only equal keys compare whole names.
  std::vector<SortKey> keys(stills.size());
  for (size_t i = 0; i < stills.size(); ++i) keys[i] = KeyOf(stills[i].name, i);
  std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return NameBefore(stills[a.index].name, stills[b.index].name);
  });
  std::vector<ScannedStill> sorted;
  sorted.reserve(stills.size());
  for (const SortKey& key : keys) sorted.push_back(std::move(stills[key.index]));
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
