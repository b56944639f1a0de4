#include "playback/day_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/files/fd_io.h"
#include "playback/history_format.h"

namespace vorlane {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithJpg(const char* name, size_t length) {
  return length >= 4 && name[length - 4] == '.' && Lower(name[length - 3]) == 'j' && Lower(name[length - 2]) == 'p' &&
         Lower(name[length - 1]) == 'g';
}

// Order ignoring ASCII case, then by the bytes.
bool NameBefore(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(Lower(a[i])), y = static_cast<unsigned char>(Lower(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Eight lower-case bytes of the name from at as one number, the first the most significant.
uint64_t KeyBytes(const char* name, size_t length, size_t at) {
  uint64_t key = 0;
  for (size_t i = at; i < at + 8; ++i) {
    key = key << 8 | (i < length ? static_cast<unsigned char>(Lower(name[i])) : 0u);
  }
  return key;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

StillScan::StillScan(const std::string& folder, bool withModifiedTimes) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return;
  const int dirFd = ::dirfd(dir.get());
  while (const dirent* entry = ::readdir(dir.get())) {
    const size_t length = std::char_traits<char>::length(entry->d_name);
    if (!EndsWithJpg(entry->d_name, length)) continue;
    const bool knownRegular = entry->d_type == DT_REG;
    if (!knownRegular && entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) continue;
    std::time_t modified = 0;
    if (!knownRegular || withModifiedTimes) {
      struct stat info {};
      if (::fstatat(dirFd, entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
      modified = info.st_mtime;
    }
    Add(entry->d_name, length, modified);
  }
  Sort();
}

void StillScan::Add(const char* name, size_t length, std::time_t modified) {
  Still still;
  still.high = KeyBytes(name, length, 0);
  still.low = KeyBytes(name, length, 8);
  still.modified = modified;
  still.nameAt = static_cast<uint32_t>(m_names.size());
  still.nameLength = static_cast<uint32_t>(length);
  m_names.append(name, length);
  m_stills.push_back(still);
}

void StillScan::Sort() {
  // Still names share their first characters, so the first 16 lower-case bytes as two numbers
  // order nearly all of them; only equal keys compare whole names.
  std::sort(m_stills.begin(), m_stills.end(), [this](const Still& a, const Still& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return NameBefore({m_names.data() + a.nameAt, a.nameLength}, {m_names.data() + b.nameAt, b.nameLength});
  });
}

DayIndexWrite::DayIndexWrite(const std::string& dayFolder, const Bytes& records)
    : m_path(dayFolder + "/" + std::string(IndexFileName)),
      m_tempPath(dayFolder + "/." + std::string(IndexFileName) + ".XXXXXX") {
  m_file.Reset(::mkostemp(m_tempPath.data(), O_CLOEXEC));
  if (!m_file.Valid()) {
    m_tempPath.clear();
    return;
  }
  if (::fchmod(m_file.Get(), 0644) != 0 || !WriteAll(m_file.Get(), records.data(), records.size())) {
    m_file.Reset();
    return;
  }
  const auto sync = [fd = m_file.Get()] { return ::fsync(fd) == 0; };
  try {
    m_synced = std::async(std::launch::async, sync);
  } catch (const std::system_error&) {
    m_synced = std::async(std::launch::deferred, sync);  // no thread to be had: synced on Commit
  }
}

DayIndexWrite::~DayIndexWrite() {
  Finish();
  if (!m_tempPath.empty()) ::unlink(m_tempPath.c_str());
}

bool DayIndexWrite::Finish() {
  const bool synced = m_synced.valid() && m_synced.get();
  return m_file.Close() && synced;
}

bool DayIndexWrite::Commit() {
  if (!Finish() || ::rename(m_tempPath.c_str(), m_path.c_str()) != 0) return false;
  // The folder is not synced: an index whose new name a crash loses is only missing, and the
  // next load of the day scans again.
  m_tempPath.clear();
  return true;
}

bool IsDayIndexTempName(std::string_view name) {
  // WriteFileAtomic's temporary: "." + the name + "." + six characters.
  const std::string prefix = "." + std::string(IndexFileName) + ".";
  return name.size() == prefix.size() + 6 && name.starts_with(prefix);
}

}  // namespace vorlane
