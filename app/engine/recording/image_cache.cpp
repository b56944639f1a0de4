/*
 * Holds encoded stills in a queue, oldest first, limited by age and by total bytes. Add prunes by
 * age, reserves a name, encodes into a recycled buffer and then makes room under the byte cap;
 * SaveCache writes the queue out and empties it. DropOldest is the one way out of the queue, which
 * keeps bytes_ equal to the sum of the entries' sizes.
 */
#include "app/engine/recording/image_cache.h"

#include <algorithm>

#include "app/common/daily_log.h"
#include "app/engine/stills/still_files.h"
#include "app/settings/settings.h"
#include "platform/files/files.h"

namespace vorlane {
namespace {

// Buffers kept for reuse; pruning frees about one an Add.
constexpr size_t kSpareBuffers = 4;

}  // namespace

ImageCache::ImageCache(const Settings& settings, StillFiles& stills, const Clock& clock, size_t maxBytes)
    : settings_(settings), stills_(stills), clock_(clock), maxBytes_(maxBytes) {}

void ImageCache::PruneCache() {
  // An entry exactly as old as the period stays, and a negative period counts as 0.
  const auto period = std::chrono::seconds(std::max<int32_t>(settings_.PreRecordPeriod, 0));
  const auto now = clock_.Monotonic();
  while (!entries_.empty() && entries_.front().Entered + period < now) DropOldest();
}

void ImageCache::DropOldest() {
  CachedImage& oldest = entries_.front();
  // Subtracted before the buffer is moved away, as its size is lost afterwards.
  bytes_ -= oldest.Data.size();
  if (spare_.size() < kSpareBuffers) spare_.push_back(std::move(oldest.Data));
  entries_.pop_front();
}

void ImageCache::Add() {
  PruneCache();
  const auto second = std::chrono::floor<std::chrono::seconds>(clock_.Now());
  const OleDate when = TimeTToOle(std::chrono::system_clock::to_time_t(second));
  std::string name = stills_.NextImageName(when);
  if (name.empty()) return;  // the second's names are used up (logged)

  CachedImage entry{.Data = {}, .Time = when, .FileName = std::move(name), .Entered = clock_.Monotonic()};
  if (!spare_.empty()) {
    entry.Data = std::move(spare_.back());
    spare_.pop_back();
  }
  try {
    stills_.BuildStill(entry.Data, {});
  } catch (...) {
    // The entry is not queued yet, so bytes_ needs no correction; only the buffer is returned for
    // reuse.
    spare_.push_back(std::move(entry.Data));
    throw;
  }
  // With a cap of 100 and three entries of 30, a new one of 30 would make 120, so one is dropped
  // and 90 remain. A still larger than the cap empties the queue and is then kept alone.
  while (!entries_.empty() && bytes_ + entry.Data.size() > maxBytes_) {
    if (!capLogged_) {
      capLogged_ = true;
      WriteLog("Pre-record cache full at " + FormatFileSize(static_cast<int64_t>(maxBytes_)) +
               ": dropping its oldest frames");
    }
    DropOldest();
  }
  bytes_ += entry.Data.size();
  entries_.push_back(std::move(entry));
}

void ImageCache::SaveCache() {
  const std::string folder = stills_.StillsFolder();
  for (const CachedImage& entry : entries_) {
    // The returned name, not the reserved one, is used for the file date and the record below.
    const std::string name = stills_.WriteStill(entry.Data, entry.FileName);
    if (name.empty()) continue;  // logged as a failed still
    SetFileDate(folder + name, entry.Time);
    stills_.RecordSavedStill(name, entry.Time, false);
  }
  while (!entries_.empty()) DropOldest();
  capLogged_ = false;
}

}  // namespace vorlane
