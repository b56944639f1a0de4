// The detection loop: one tick of DetectTimer.
#include <algorithm>

#include "app/engine/detection/detection_loop.h"
#include "app/engine/detection/mode_actions.h"
#include "app/engine/engine_timer.h"
#include "app/engine/seams/monitoring_engine.h"
#include "app/engine/seams/main_window_control.h"
#include "app/engine/seams/video_windows.h"
#include "app/engine/seams/web_server.h"
#include "app/common/error_report.h"
#include "app/settings/settings.h"

namespace vorlane {

// Runs deadlines and detection, then the timer, then the title. Errors are caught per stage, so a
// failed analysis cannot leave the timer stopped or the title stale.
void DetectionLoop::Tick() {
  ProcedureTrap trap("DetectTimer_Timer", "Main");
  bool analysing = false;
  try {
    ApplyDeadlines();
    trap.Step(30);
    analysing = DetectionTick();
  } catch (...) {
    // The exception took the return value with it, so the timer itself tells how far the tick
    // came: if it is stopped, analysis had begun and the timer must be armed again.
    analysing = !engine_.DetectTimer().Enabled();
    trap.Report();
  }
  // A tick that stopped its timer arms it again, whatever happened inside.
  if (analysing) RearmDetectTimer();
  try {
    trap.Step(50);
    RefreshTitle();
  } catch (...) {
    trap.Report();
  }
}

// Zoom-back and automatic minimise; errors here are ignored.
void DetectionLoop::ApplyDeadlines() {
  MonitoringState& state = context_.State;
  const Settings& s = services_.settings;
  try {
    if (Reached(state.ZoomBackTime)) {
      // Cleared before the zoom calls, so an error there does not repeat the step on each tick.
      state.ZoomBackTime.reset();
      VideoWindows& video = services_.video;
      if (s.DetectionZoomMonitor) video.Zoom(video.MonitorZoom() - 1);
      if (s.DetectionZoomMotion) video.SetMotionZoomLevel(video.MotionZoomLevel() - 1);
    }
  } catch (...) {
  }
  if (Reached(state.AutoMinimiseTime)) {
    state.AutoMinimiseTime.reset();
    if (main_) main_->Minimise();
  }
}

// True when the tick analysed a frame, its timer stopped meanwhile.
bool DetectionLoop::DetectionTick() {
  MonitoringState& state = context_.State;
  if (state.DelayedStartTime) {
    if (!Reached(state.DelayedStartTime)) {
      // During the delay frames are still grabbed but not analysed, and the timer keeps running.
      engine_.GrabFrame();
      return false;
    }
    // Falls through, so the tick that ends the delay can analyse a frame at once.
    state.DelayedStartTime.reset();
  }
  if (!state.Monitoring) return false;
  // Stopped first, so no further tick can begin during the analysis, and the delay set by
  // RearmDetectTimer counts from its end.
  engine_.DetectTimer().SetEnabled(false);
  AnalyseOneFrame();
  return true;
}

void DetectionLoop::AnalyseOneFrame() {
  MonitoringState& state = context_.State;
  const int marker = state.MotionMarkerIndex;
  if (main_) {
    // The previous marker loses its highlight; for marker 0 that is 21, the last of the 22.
    main_->SetMarkerBorder(marker == 0 ? kMarkers - 1 : marker - 1, kMarkerIdle);
    main_->SetMarkerBorder(marker, kMarkerCurrent);
  }
  engine_.GrabFrame();
  bool triggered = false;
  switch (services_.settings.DetectionMode) {
    case 0: triggered = actions_.ActionWebcam(); break;
    case 1: triggered = actions_.ActionTimelapse(); break;
    case 2: triggered = actions_.ActionMotion(); break;
    default: break;
  }
  // Sent after the action, because the action is what renews CurrentFrameDIB and invalidates the
  // old encoding.
  services_.web.SendMJPEGData(context_.CurrentFrameDIB, context_.CurrentFrameJpeg);
  if (main_) main_->SetMarkerFill(marker, triggered ? kMarkerTriggered : kMarkerQuiet);
  // Wraps after the last marker: (21 + 1) % 22 gives 0.
  state.MotionMarkerIndex = static_cast<int16_t>((marker + 1) % kMarkers);
}

// MainDetectDelay (1 ms at least), 250 ms more while a mail, upload or archive run is busy.
void DetectionLoop::RearmDetectTimer() {
  // A setting of 0 with one busy job gives 1 + 250 = 251 ms.
  const int64_t delay = std::max<int64_t>(services_.settings.MainDetectDelay, 1) +
                        (context_.State.BusyCount > 0 ? kBusyExtraMilliseconds : 0);
  engine_.DetectTimer().SetInterval(std::chrono::milliseconds(delay));
  engine_.DetectTimer().SetEnabled(true);
}

void DetectionLoop::RefreshTitle() {
  if (main_) main_->UpdateTitle();
}

bool DetectionLoop::Reached(const PendingDeadline& deadline) const {
  // An unset deadline is not reached, and a set one only once the clock is past it, not at the
  // exact moment.
  return deadline && services_.clock.Monotonic() > *deadline;
}

}  // namespace vorlane
