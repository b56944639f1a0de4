// Recording around motion events as the engine drives it: the pre-record cache, the time-span
// recording and the monitor feed file. Widgets-free.
#pragma once

namespace vorlane {

class Recording {
 public:
  virtual ~Recording() = default;
  // Starts or extends the time-span and flushes the pre-record cache; force skips the trigger test.
  virtual void StartTimespan(bool force) = 0;
  // Rewrites the monitor feed file with the processed frame.
  virtual void SaveMonitorFeed(bool motion) = 0;
  // PreRecordCache.Add: keeps the processed frame among the seconds before an event.
  virtual void AddToPreRecordCache() = 0;
};

}  // namespace vorlane
