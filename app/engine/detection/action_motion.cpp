// The motion-detection action: the analysis of one frame and what a trigger or a quiet frame sets off.
#include <chrono>

#include "app/engine/seams/alert_jobs.h"
#include "app/engine/seams/capture_source.h"
#include "app/engine/seams/console_link.h"
#include "app/engine/detection/mode_actions.h"
#include "app/engine/engine_timer.h"
#include "app/engine/seams/monitoring_engine.h"
#include "app/engine/seams/main_window_control.h"
#include "app/engine/seams/ptz_controller.h"
#include "app/engine/seams/recording.h"
#include "app/common/round_to_long.h"
#include "app/engine/seams/video_windows.h"
#include "app/common/error_report.h"
#include "app/settings/settings.h"

namespace vorlane {

namespace {

constexpr auto kAutoMinimiseDelay = std::chrono::seconds(5);

// Runs one call of a sequence in which a failing call is skipped and the next one runs.
template <typename Call>
void Skipping(Call&& call) {
  try {
    call();
  } catch (...) {
  }
}

}  // namespace

bool ModeActions::DetectMotion() {
  ProcedureTrap trap("DetectMotion", "Common");
  bool trigger = false;
  MonitoringState& state = context_.State;
  Settings& s = services_.settings;
  try {
    trap.Step(10);
    // No frame has arrived yet: nothing to compare.
    if (context_.Motion.IsEmpty()) return false;
    DIBSection& picture = context_.Motion.Whole();
    trap.Step(40);
    const MotionStepResult result = step_.Analyse(picture, s, state);
    // Kept before steering and drawing, so an error in those later steps is reported but the
    // trigger still counts.
    trigger = result.trigger;
    if (trigger) {
      trap.Step(110);
      SteerToMotion(result);
    }
    trap.Step(120);
    // Comes after steering, so a new centre shows in this frame, and before MakeProcessedFrame,
    // which may take its pixels from the zoomed picture.
    services_.video.UpdateZoomed();
    trap.Step(130);
    MakeProcessedFrame();
    // Counted down only after Analyse has seen the value for this frame.
    if (state.FramesToSkip > 0) --state.FramesToSkip;
  } catch (...) {
    trap.Report();
  }
  return trigger;
}

// Centres the motion window on the moving blocks and turns the camera towards them.
void ModeActions::SteerToMotion(const MotionStepResult& result) {
  const Settings& s = services_.settings;
  if (s.DetectionTrackCrossHairs) services_.video.CenterOn(result.centreX, result.centreY);
  PTZController& ptz = services_.ptz;
  if (s.PTZTrackMotion && ptz.Connected()) {
    const MotionPicture& picture = context_.Motion;
    // The move is the distance from the middle of the picture: in 640 by 480, a centre of 400, 200
    // gives 80, -40. Dividing by 2.0 keeps the half pixel of an odd size until rounding.
    ptz.MoveFromCentre(RoundToLong(result.centreX - picture.Width() / 2.0),
                       RoundToLong(result.centreY - picture.Height() / 2.0));
    // Switched off and on so that the timer's wait begins again from this move.
    engine_.PTZTimer().SetEnabled(false);
    engine_.PTZTimer().SetEnabled(true);
  }
}

bool ModeActions::ActionMotion() {
  ProcedureTrap trap("ActionMotion", "Main");
  bool triggered = false;
  try {
    trap.Step(10);
    // Works as an exclusive or: with DetectionInvertMotion set, a frame without motion triggers
    // and one with motion does not.
    triggered = DetectMotion() != services_.settings.DetectionInvertMotion;
    if (triggered) MotionTriggered();
    else MotionQuiet();
  } catch (...) {
    trap.Report();
  }
  return triggered;
}

// Sets off everything a triggered frame asks for. Saves and jobs are wrapped one by one, so a full
// disk, for example, does not keep the time span from starting.
void ModeActions::MotionTriggered() {
  MonitoringState& state = context_.State;
  const Settings& s = services_.settings;
  VideoWindows& video = services_.video;
  ++state.MotionCount;
  services_.alerts.PlayAudioAlarm();
  if (s.DetectionZoomMonitor || s.DetectionZoomMotion) {
    // A pending ZoomBackTime means the view is already one step in. Later triggers only move the
    // deadline, so the single step out in ApplyDeadlines restores the level. With a delay of 5000
    // ms, triggers at 0 s and 3 s zoom in once and out after 8 s.
    if (!state.ZoomBackTime) {
      if (s.DetectionZoomMonitor) video.Zoom(video.MonitorZoom() + 1);
      if (s.DetectionZoomMotion) video.SetMotionZoomLevel(video.MotionZoomLevel() + 1);
    }
    state.ZoomBackTime = services_.clock.Monotonic() + std::chrono::milliseconds(s.DetectionZoomOutDelay);
  }
  Skipping([&] { services_.recording.SaveMonitorFeed(true); });
  // With the console enabled, it gets the frame and the trigger in place of the local alert jobs.
  // A local image is then kept only while the link is down and ConnectSaveLocally asks for it.
  if (s.ConnectConsoleEnabled) {
    ConsoleLink& console = services_.console;
    Skipping([&] { console.SaveConsoleJpg(true); });
    Skipping([&] { console.SignalConsoleTrigger(); });
    if (s.ConnectSaveLocally && !console.ConsoleLinked())
      Skipping([&] { context_.Stills.SaveMotionImage(true); });
  } else {
    if (s.DetectionSaveImages) Skipping([&] { context_.Stills.SaveMotionImage(true); });
    Skipping([&] { QueueAlertJobs(true); });
  }
  video.SetMotionLight(MotionLight::Red);
  // A pending AutoMinimiseTime means this code raised the window earlier, so the deadline is
  // extended. A window that was already open without one is left alone and is not minimised later.
  if (s.MainAutoPopup && main_ && (main_->IsMinimised() || state.AutoMinimiseTime)) {
    main_->NudgeMouse();
    main_->BringToFront();
    state.AutoMinimiseTime = services_.clock.Monotonic() + kAutoMinimiseDelay;
  }
  services_.recording.StartTimespan(false);
  state.PreviousFrameMotion = true;
}

// Handles a frame that did not trigger. It is still saved while a time span runs or a snapshot is
// pending; outside both it can go to the pre-record cache, ready for a later trigger.
void ModeActions::MotionQuiet() {
  MonitoringState& state = context_.State;
  const Settings& s = services_.settings;
  ConsoleLink& console = services_.console;
  if (state.TimespanEndTime || state.SnapshotPending) {
    // When a snapshot is pending, an expired span is not closed yet: this frame is saved first,
    // and a later quiet frame finds the end.
    const bool ended = state.TimespanEndTime && services_.clock.Monotonic() >= *state.TimespanEndTime;
    if (ended && !state.SnapshotPending) {
      state.TimespanEndTime.reset();
      if (s.TimespanSaveAs == 1) engine_.CloseTimespanAVI();
    } else {
      if (s.ConnectConsoleEnabled) {
        console.SaveConsoleJpg(true);
        if (s.ConnectSaveLocally && !console.ConsoleLinked()) context_.Stills.SaveMotionImage(false);
      } else if (s.TimespanSaveAs == 0) {
        context_.Stills.SaveMotionImage(false);
      }
      if (state.SnapshotPending) {
        state.SnapshotPending = false;
        if (s.TimespanEnabled) services_.recording.StartTimespan(true);
      }
    }
  } else if (s.PreRecordEnabled) {
    services_.recording.AddToPreRecordCache();
  }
  services_.recording.SaveMonitorFeed(false);
  // A console that wants only motion still gets the first quiet frame after it: of motion, quiet,
  // quiet, the first quiet frame is sent and the second is not. PreviousFrameMotion may therefore
  // be cleared only after this test.
  if (s.ConnectConsoleEnabled && console.ConsoleLinked() && (!console.ConsoleOnlyMotion() || state.PreviousFrameMotion))
    console.SaveConsoleJpg(false);
  services_.video.SetMotionLight(MotionLight::Green);
  state.PreviousFrameMotion = false;
}

}  // namespace vorlane
