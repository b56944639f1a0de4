// Recording around motion events: the pre-record cache, the time-span (stills or a video through
// the AVI seam) and the monitor feed file. Made before the engine and attached to its context once
// the engine is made; until then every call does nothing. Widgets-free.
#pragma once

#include <memory>
#include <string>

#include "app/engine/recording/image_cache.h"
#include "app/engine/seams/recording.h"
#include "platform/time/clock.h"

namespace vorlane {

class CaptureSource;
class Settings;
class TimespanRecorder;
class Trigger;
struct EngineContext;

class EventRecording final : public Recording {
 public:
  // startTrigger is TimespanStartTrigger; capture gives the video size of a time-span video.
  EventRecording(Settings& settings, const Clock& clock, Trigger& startTrigger, TimespanRecorder& avi,
                 CaptureSource& capture, size_t cacheBytes = ImageCache::kMaxBytes);
  ~EventRecording() override;

  void Attach(EngineContext& context);

  void StartTimespan(bool force) override;
  void SaveMonitorFeed(bool motion) override;
  void AddToPreRecordCache() override;

  // PreRecordCache; null before Attach.
  ImageCache* PreRecordCache() { return cache_.get(); }

 private:
  void OpenTimespanAVI();

  Settings& settings_;
  const Clock& clock_;
  Trigger& startTrigger_;
  TimespanRecorder& avi_;
  CaptureSource& capture_;
  size_t cacheBytes_;
  EngineContext* context_ = nullptr;
  std::unique_ptr<ImageCache> cache_;
  std::string repairedFolder_;  // the videos folder already checked for cut videos
};

}  // namespace vorlane
