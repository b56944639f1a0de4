/*
 * Switches a monitoring state on and off, passes grabbed pictures to the motion window and keeps
 * the main window's caption, buttons and title up to date. The constructor settles the timers and
 * their handlers; the main window is attached later, so each use of it is guarded by a null check.
 */
#include "app/engine/stand_in_engine.h"

#include "app/engine/capture_control.h"
#include "app/engine/main_window_control.h"
#include "app/engine/video_windows.h"

namespace vorlane {

namespace {

std::unique_ptr<EngineTimer> OrQtTimer(std::unique_ptr<EngineTimer> timer, int milliseconds) {
  return timer ? std::move(timer) : MakeQtEngineTimer(std::chrono::milliseconds(milliseconds));
}

}  // namespace

StandInEngine::StandInEngine(CaptureControl& capture, VideoWindows& video, Timers timers)
    : capture_(capture), video_(video) {
  // A timer handed in by the caller is kept as it is; the interval here applies only to one made
  // in its place.
  timers_.detect = OrQtTimer(std::move(timers.detect), 20);
  timers_.sched = OrQtTimer(std::move(timers.sched), 10000);
  timers_.reconnect = OrQtTimer(std::move(timers.reconnect), 30000);
  timers_.ptz = OrQtTimer(std::move(timers.ptz), 10000);
  timers_.roaming = OrQtTimer(std::move(timers.roaming), 10000);
  timers_.detect->Tick = [this] { UpdateTitle(); };
  timers_.sched->Tick = [this] { UpdateTitle(); };
  timers_.reconnect->Tick = [this] { UpdateTitle(); };
}

void StandInEngine::CreateSharedObjects() { recentImages_.clear(); }

void StandInEngine::SetMonitoring(bool on) {
  // Without a device the state stays untouched, for switching off as well as on.
  if (!state_.DeviceConnected) return;
  state_.Monitoring = on;
  // The counts are reset on starting only, so they can still be read after monitoring stops.
  if (on) {
    state_.MotionCount = 0;
    state_.EmailCount = 0;
    state_.FramesToSkip = 1;
  }
  if (main_) main_->SetMonitorCaption(on ? "&Stop monitoring" : "&Start monitoring");
  timers_.reconnect->SetEnabled(false);
  UpdateTitle();
}

void StandInEngine::GrabFrame() {
  if (!state_.DeviceConnected) return;
  // A failed grab leaves the motion window as it was, but the buttons are refreshed either way.
  if (capture_.GetFrame()) video_.SetMotionFrame(capture_.Picture());
  if (main_) main_->UpdateButtons();
}

void StandInEngine::ShowStreamClick() {
  if (main_) video_.SetVisible(main_->ShowStreamChecked() && !main_->IsMinimised());
}

void StandInEngine::UpdateTitle() {
  if (main_) main_->UpdateTitle();
}

}  // namespace vorlane
