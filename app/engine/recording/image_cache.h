// The pre-record cache: the finished still files of the frames analysed while nothing happened,
// kept in memory for a set number of seconds and written out as stills when an event starts a
// recording.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/data/bytes.h"
#include "platform/time/clock.h"
#include "platform/time/oledate.h"

namespace vorlane {

class Settings;
class StillFiles;

// One frame waiting in the cache.
struct CachedImage {
  Bytes Data;            // the complete still file
  OleDate Time = 0;      // wall time (whole seconds) the frame entered: its name, file date and record
  std::string FileName;  // the relative still name reserved for it
  std::chrono::steady_clock::time_point Entered;  // the same moment on the monotonic clock, for pruning
};

class ImageCache {
 public:
  // Most bytes of stills held at once; at the cap the oldest entries go.
  static constexpr size_t kMaxBytes = size_t{512} * 1024 * 1024;

  // Reads PreRecordPeriod at every Add.
  ImageCache(const Settings& settings, StillFiles& stills, const Clock& clock, size_t maxBytes = kMaxBytes);

  // Prunes, then keeps the current frame's still under the next still name of this second. Nothing
  // is kept when the second's names are used up; encoding errors reach the caller, nothing added.
  void Add();
  // Writes every entry as a still in the order added (file date = its time, index record, AddImage;
  // not into RecentImages) and empties the cache. An entry that cannot be written is logged as a
  // failed still and dropped.
  void SaveCache();

  const std::deque<CachedImage>& Entries() const { return entries_; }
  size_t ByteCount() const { return bytes_; }

 private:
  // Drops the entries that entered more than PreRecordPeriod seconds ago.
  void PruneCache();
  void DropOldest();

  const Settings& settings_;
  StillFiles& stills_;
  const Clock& clock_;
  size_t maxBytes_;
  std::deque<CachedImage> entries_;
  std::vector<Bytes> spare_;  // buffers of dropped entries, for the next ones
  size_t bytes_ = 0;
  bool capLogged_ = false;  // since the cache was last emptied
};

}  // namespace vorlane
