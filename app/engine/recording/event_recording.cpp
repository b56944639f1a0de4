#include "app/engine/recording/event_recording.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/common/daily_log.h"
#include "app/engine/detection/trigger.h"
#include "app/engine/engine_context.h"
#include "app/engine/recording/video_names.h"
#include "app/engine/recording/video_repair.h"
#include "app/engine/seams/capture_source.h"
#include "app/engine/seams/timespan_recorder.h"
#include "app/settings/settings.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"

namespace vorlane {
namespace {

// The nearest whole number, halves to the even one, within 0..32767.
int16_t RoundedRate(float rate) {
  if (!std::isfinite(rate)) return 0;
  return static_cast<int16_t>(std::clamp(std::nearbyint(static_cast<double>(rate)), 0.0, 32767.0));
}

int16_t VideoSide(int32_t side) { return static_cast<int16_t>(std::clamp(side, 0, 32767)); }

}  // namespace

EventRecording::EventRecording(Settings& settings, const Clock& clock, Trigger& startTrigger, TimespanRecorder& avi,
                               CaptureSource& capture, size_t cacheBytes)
    : settings_(settings),
      clock_(clock),
      startTrigger_(startTrigger),
      avi_(avi),
      capture_(capture),
      cacheBytes_(cacheBytes) {}

EventRecording::~EventRecording() = default;

void EventRecording::Attach(EngineContext& context) {
  context_ = &context;
  cache_ = std::make_unique<ImageCache>(settings_, context.Stills, clock_, cacheBytes_);
}

void EventRecording::AddToPreRecordCache() {
  if (cache_) cache_->Add();
}

void EventRecording::StartTimespan(bool force) {
  if (!context_) return;
  const Settings& s = settings_;
  if (!force) {
    if (!s.PreRecordEnabled && !s.TimespanEnabled) return;
    if (!startTrigger_.CheckTrigger()) return;
  }
  if (s.TimespanEnabled) {
    MonitoringState& state = context_->State;
    state.TimespanEndTime = clock_.Monotonic() + std::chrono::seconds(std::max<int32_t>(s.TimespanPeriod, 0));
    if (s.TimespanSaveAs == 1 && !state.AVIOpen) {
      OpenTimespanAVI();
      state.AVIOpen = true;
    }
  }
  if (s.PreRecordEnabled) cache_->SaveCache();
}

// Opens the span's video, named by the start time. A file that fails to open is logged; the span
// still counts, and the writer refuses its frames until the span closes it.
void EventRecording::OpenTimespanAVI() {
  const Settings& s = settings_;
  const std::string folder = settings_.ActiveFolders().VideosFolder;
  MakePath(folder);
  // No video is open here: the first time in a folder, mend what a crash left cut short.
  if (folder != repairedFolder_) {
    RepairCutVideos(folder);
    repairedFolder_ = folder;
  }
  int16_t rate = RoundedRate(s.TimespanAVIFrameRate);
  if (rate < 1) {
    WriteLog("Time-span video frame rate " + std::to_string(s.TimespanAVIFrameRate) +
             " rounds below 1: recording at 1 frame per second");
    rate = 1;
  }
  const auto second = std::chrono::floor<std::chrono::seconds>(clock_.Now());
  const std::string path = NextFreeVideoPath(folder, TimeTToOle(std::chrono::system_clock::to_time_t(second)));
  avi_.SetCompressorOptions(s.TimespanAVIOptions);
  if (avi_.InitialiseAVI(path, VideoSide(capture_.VideoWidth()), VideoSide(capture_.VideoHeight()), rate, 1) != 0)
    WriteLog("Time-span video " + path + " not opened: " + avi_.LastError());
}

void EventRecording::SaveMonitorFeed(bool motion) {
  if (!context_ || !settings_.MainMonitorEnabled) return;
  const std::string& path = settings_.MainMonitorPath;
  bool saved = false;
  // A relative path (or one from Vorlane for Windows) would land wherever the program was started.
  if (path.starts_with('/')) {
    try {
      saved = context_->Stills.SaveJpegWithMetadata(path, {{"Motion", PropertyValue::Boolean(motion)}});
    } catch (const ComError&) {
      RemoveFile(path);  // no stale picture stays behind as if it were the latest
    } catch (const std::bad_alloc&) {
      RemoveFile(path);
    }
  }
  if (!saved) WriteLog("Error saving Monitor feed to " + path);
}

}  // namespace vorlane
