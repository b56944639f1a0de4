// The disk side of a day load: listing a folder's stills and writing a day's "index.dat" whole.
#pragma once

#include <cstdint>
#include <ctime>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/bytes.h"
#include "platform/files/unique_fd.h"

namespace vorlane {

// The regular files of a folder whose names end in ".jpg" in any case, sorted by name ignoring
// case (names equal but for case by their bytes). The folder is read once; the names lie one
// after another in one buffer. A missing or unreadable folder gives none.
class StillScan {
 public:
  StillScan() = default;
  // Modified times are read (one stat a still) only when asked for.
  StillScan(const std::string& folder, bool withModifiedTimes);

  size_t Size() const { return m_stills.size(); }
  std::string_view Name(size_t index) const {
    const Still& still = m_stills[index];
    return {m_names.data() + still.nameAt, still.nameLength};
  }
  std::time_t Modified(size_t index) const { return m_stills[index].modified; }

 private:
  struct Still {
    uint64_t high = 0;  // lower-case name bytes 0..7, the first the most significant; missing bytes 0
    uint64_t low = 0;   // bytes 8..15
    std::time_t modified = 0;
    uint32_t nameAt = 0;
    uint32_t nameLength = 0;
  };
  void Add(const char* name, size_t length, std::time_t modified);
  void Sort();

  std::string m_names;
  std::vector<Still> m_stills;
};

// A day's whole "index.dat" on its way to the disk. The records go at once to a uniquely named
// temporary file in the day folder (so that two loads of one day never mix their records), which
// is synced to the disk on a thread of its own while the load runs; Commit renames it into place.
// Destroying a write that was not committed removes the temporary file.
class DayIndexWrite {
 public:
  DayIndexWrite(const std::string& dayFolder, const Bytes& records);
  ~DayIndexWrite();
  DayIndexWrite(const DayIndexWrite&) = delete;
  DayIndexWrite& operator=(const DayIndexWrite&) = delete;

  // Waits for the sync and renames the file into place. False, leaving nothing behind, on failure.
  bool Commit();

 private:
  bool Finish();

  std::string m_path;
  std::string m_tempPath;
  UniqueFd m_file;
  std::future<bool> m_synced;
};

// The name of a temporary index file an interrupted WriteDayIndex left behind.
bool IsDayIndexTempName(std::string_view name);

}  // namespace vorlane
