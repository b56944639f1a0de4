#include "playback/day_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/text_compare.h"
#include "playback/history_format.h"

namespace vorlane {
namespace {

bool EndsWithJpg(const char* name, size_t length) {
  return length >= 4 && EqualsIgnoreCase(std::string_view(name + length - 4, 4), ".jpg");
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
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
  std::sort(stills.begin(), stills.end(),
            [](const ScannedStill& a, const ScannedStill& b) { return CaseInsensitiveLess{}(a.name, b.name); });
  return stills;
}

bool WriteDayIndex(const std::string& dayFolder, const std::string& records) {
  const std::string target = dayFolder + "/" + std::string(IndexFileName);
  std::string temp = target + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0644) == 0 && WriteAll(fd, records) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool IsDayIndexTempName(const std::string& name) {
  const std::string prefix = std::string(IndexFileName) + ".";
  return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace vorlane
