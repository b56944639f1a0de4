// Deleting stills: the current one, the shown day's folder, or every day folder of the feed.
// Only day folders (named by 6 or 8 digits) are emptied, and only of the files the system keeps
// there; anything else stays, and so does its folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

#include "platform/files/fd_io.h"
#include "platform/files/files.h"
#include "platform/files/unique_fd.h"
#include "platform/text/text_compare.h"
#include "playback/day_scan.h"
#include "playback/history_format.h"
#include "playback/playback_core.h"

namespace vorlane {
namespace {

bool IsDayFolderName(const std::string& name) {
  return (name.size() == 6 || name.size() == 8) &&
         std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool IsKeptFileName(const std::string& name) {
  const bool jpg = name.size() >= 4 && EqualsIgnoreCase(std::string_view(name).substr(name.size() - 4), ".jpg");
  return jpg || EqualsIgnoreCase(name, IndexFileName) || EqualsIgnoreCase(name, "thumbs.db") ||
         EqualsIgnoreCase(name, "pspbrwse.jbf") || IsDayIndexTempName(name);
}

// Takes the still's records out of a day index the engine may still append to. The index is
// replaced whole; records the engine appended to the old file meanwhile are carried over.
void RemoveIndexRecords(const std::string& dayFolder, const std::string& dayName, const std::string& fileName) {
  const std::string path = dayFolder + "/" + std::string(IndexFileName);
  UniqueFd old(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  Bytes records;
  if (!old.Valid() || !ReadAll(old.Get(), records)) return;
  Bytes kept;
  bool found = false;
  for (size_t at = 0; at + IndexRecordSize <= records.size(); at += IndexRecordSize) {
    const IndexRecord record{records[at], records[at + 1], records[at + 2], records[at + 3]};
    if (NamesRecord(fileName, dayName, record)) {
      found = true;
    } else {
      AppendRecord(kept, record);
    }
  }
  if (!found) return;
  DayIndexWrite write(dayFolder, kept);
  if (!write.Commit()) return;
  Bytes later;
  if (!ReadAll(old.Get(), later) || later.empty()) return;  // the read goes on where the first ended
  UniqueFd now(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
  if (now.Valid()) WriteAll(now.Get(), later.data(), later.size() - later.size() % IndexRecordSize);
}

}  // namespace

bool PlaybackCore::HistoryDirSafeToEmpty() const {
  if (m_historyDir.empty()) return false;
  char resolved[PATH_MAX];
  if (!::realpath(m_historyDir.c_str(), resolved)) return false;
  struct stat info {};
  return std::string(resolved) != "/" && ::stat(resolved, &info) == 0 && S_ISDIR(info.st_mode);
}

void PlaybackCore::CountDeletion(int32_t& deleted) {
  if (++deleted % 500 == 0 && m_events) m_events->DeletionSequence();
}

int32_t PlaybackCore::EmptyDayFolder(const std::string& folder, int32_t deleted) {
  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 0;
  ListFiles(names, folder, "*", count, total);
  for (const std::string& name : names) {
    // Folders among the names fail to unlink and stay.
    if (IsKeptFileName(name) && ::unlink((folder + "/" + name).c_str()) == 0) CountDeletion(deleted);
  }
  return deleted;
}

void PlaybackCore::KillImage(int16_t flags) {
  if (m_looping) return;
  int32_t deleted = 0;
  if (flags == 0) {
    if (!m_current) return;
    if (m_browse) {
      if (::unlink((m_browsePath + "/" + m_current->fileName).c_str()) == 0) CountDeletion(deleted);
    } else {
      const std::string dayFolder =
          m_historyDir + DayFolderName(m_current->year, m_current->month, m_current->day, m_bastielStyle);
      if (::unlink((dayFolder + "/" + m_current->fileName).c_str()) == 0) {
        // A past day's index would bring the still back on the next load: drop it, and the next load
        // scans the folder and writes it anew. Today's index is the engine's, which goes on adding to
        // it: only the still's record leaves it.
        RefreshToday();
        const std::string dayName = DayFolderName(m_current->year, m_current->month, m_current->day, m_bastielStyle);
        if (DayNumberOf(*m_current) != m_today) {
          ::unlink((dayFolder + "/" + std::string(IndexFileName)).c_str());
        } else {
          RemoveIndexRecords(dayFolder, dayName, m_current->fileName);
        }
        CountDeletion(deleted);
      }
    }
    if (m_current && m_current->next) {
      GotoFrame(1);
    } else if (m_current && m_current->prev) {
      GotoFrame(-1);
    } else {
      Reload();
    }
    return;
  }
  if (flags != 1 && flags != 2) return;
  if (m_browse || !HistoryDirSafeToEmpty()) return;
  if (flags == 1) {
    const std::string dayName = DayFolderName(m_year, m_month, m_day, m_bastielStyle);
    if (IsDayFolderName(dayName)) {
      if (m_current) deleted = EmptyDayFolder(m_historyDir + dayName, deleted);
      ::rmdir((m_historyDir + dayName).c_str());
    }
  } else {
    std::vector<std::string> folders;
    ListFolders(m_historyDir, folders, false);
    for (const std::string& name : folders) {
      if (!IsDayFolderName(name)) continue;
      deleted = EmptyDayFolder(m_historyDir + name, deleted);
      ::rmdir((m_historyDir + name).c_str());
    }
  }
  Reload();
}

}  // namespace vorlane
