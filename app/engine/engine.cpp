/*
 * Drives monitoring from five timers and the user's clicks. SetMonitoring is the one switch for
 * starting and stopping, shared by the button, the loss of the feed and the reconnection, and it
 * does nothing unless the device is marked connected. GrabFrame passes each picture on to the
 * motion picture and its view, and counts failed grabs until LoseFeed stops monitoring. The
 * handlers share the state in context_, so the order in which they change it matters.
 */
#include "app/engine/engine.h"

#include "app/engine/seams/alert_jobs.h"
#include "app/engine/seams/timespan_recorder.h"
#include "app/engine/seams/capture_source.h"
#include "app/engine/seams/console_link.h"
#include "app/engine/seams/main_window_control.h"
#include "app/engine/seams/ptz_controller.h"
#include "app/engine/seams/schedule_archive.h"
#include "app/engine/detection/triggers.h"
#include "app/engine/seams/video_windows.h"
#include "app/common/daily_log.h"
#include "app/common/error_report.h"
#include "app/settings/settings.h"
#include "platform/files/files.h"

namespace vorlane {

namespace {

constexpr auto kTimelapseHeadStart = std::chrono::hours(48);

std::unique_ptr<EngineTimer> OrQtTimer(std::unique_ptr<EngineTimer> timer, int milliseconds) {
  return timer ? std::move(timer) : MakeQtEngineTimer(std::chrono::milliseconds(milliseconds));
}

}  // namespace

Engine::Engine(EngineServices services, Timers timers)
    : services_(services),
      context_(services.settings, services.clock),
      step_(services.detector, services.clock),
      async_(services.clock),
      actions_(services, context_, step_, async_, *this),
      loop_(services, context_, *this, actions_) {
  timers_.detect = OrQtTimer(std::move(timers.detect), 20);
  timers_.sched = OrQtTimer(std::move(timers.sched), 10000);
  timers_.reconnect = OrQtTimer(std::move(timers.reconnect), 30000);
  timers_.ptz = OrQtTimer(std::move(timers.ptz), 10000);
  timers_.roaming = OrQtTimer(std::move(timers.roaming), 10000);
  timers_.detect->Tick = [this] { DetectTimer_Timer(); };
  timers_.sched->Tick = [this] { SchedTimer_Timer(); };
  timers_.reconnect->Tick = [this] { ReconnectTimer_Timer(); };
  timers_.ptz->Tick = [this] { PTZTimer_Timer(); };
  timers_.roaming->Tick = [this] { RoamingTimer_Timer(); };
  QObject::connect(&async_, &PseudoThread::RunThread,
                   [this](const QString& id) { Async_RunThread(id.toStdString()); });
}

Engine::~Engine() {
  // The ticks capture this, so they are stopped and cleared first: timers_ is declared before
  // context_ and loop_ and therefore outlives them during destruction.
  for (EngineTimer* timer : {timers_.detect.get(), timers_.sched.get(), timers_.reconnect.get(), timers_.ptz.get(),
                             timers_.roaming.get()}) {
    timer->SetEnabled(false);
    timer->Tick = nullptr;
  }
}

std::optional<int64_t> Engine::DelayedStartSeconds() const {
  const PendingDeadline& start = context_.State.DelayedStartTime;
  if (!start) return std::nullopt;
  // Rounds to the nearest second, so 4.6 seconds left reads as 5; a deadline already passed gives
  // zero or a negative number.
  return std::chrono::round<std::chrono::seconds>(*start - services_.clock.Monotonic()).count();
}

void Engine::CreateFrameCounter() { context_.FrameCounter.Reset(); }

void Engine::CreateSharedObjects() { context_.Stills.RecentImages().SetCount(kRecentImagesCount); }

void Engine::EnsureMotionBuffers() {
  // Uses the capture source's size; Analyse checks again with the motion picture's own size and
  // remakes the buffers only if the two differ.
  step_.EnsureMotionBuffers(services_.capture.VideoWidth(), services_.capture.VideoHeight(), services_.settings,
                            context_.State);
}

void Engine::RefreshTitle() {
  if (main_) main_->UpdateTitle();
}

void Engine::SetMonitoring(bool on) {
  MonitoringState& state = context_.State;
  const Settings& s = services_.settings;
  if (!state.DeviceConnected) return;
  // Every call drops a pending delayed start, and only a change from off to on sets a new one.
  // Monitoring becomes true at once, even while the delay is still running.
  state.DelayedStartTime.reset();
  if (on && s.DetectionDelayedStart && !state.Monitoring)
    state.DelayedStartTime = services_.clock.Monotonic() + std::chrono::seconds(s.DetectionDelayedDelay);
  state.Monitoring = on;
  if (on) {
    state.MotionCount = 0;
    state.EmailCount = 0;
    Triggers& triggers = services_.triggers;
    // Reset also starts the hold-off, so with a buffer of 60 none of these triggers passes in the
    // first 60 seconds of monitoring.
    triggers.EmailTrigger.Reset();
    triggers.FTPTrigger.Reset();
    triggers.ExecuteTrigger.Reset();
    triggers.TimespanStartTrigger.Reset();
    // OLE dates count in days, so 48 / 24.0 puts the last snapshot two days back.
    state.LastSnapshotTime = OleNow(services_.clock) - kTimelapseHeadStart.count() / 24.0;
    state.LastSnapshotMonotonic.reset();
    context_.FrameCounter.Reset();
    if (main_) main_->SetMonitorCaption("&Stop monitoring");
    services_.video.SetMotionLight(MotionLight::Green);
    WriteLog("Vorlane monitoring");
    if (s.ConnectConsoleEnabled) SetConsoleStopped(false);
    state.FramesToSkip = 1;
  } else {
    if (main_) main_->SetMonitorCaption("&Start monitoring");
    services_.video.SetMotionLight(MotionLight::Grey);
    WriteLog("Vorlane not monitoring");
    if (s.DetectionMode == 2) {
      if (s.ConnectConsoleEnabled) SetConsoleStopped(true);
      if (s.TimespanSaveAs == 1 && s.TimespanEnabled) CloseTimespanAVI();
    }
  }
  // Both directions stop the reconnect timer, so a caller that wants retries must enable it after
  // this call.
  timers_.reconnect->SetEnabled(false);
  RefreshTitle();
}

// The console's "<camera>.stopped" file: present while this camera does not monitor.
void Engine::SetConsoleStopped(bool stopped) { services_.console.SetStoppedMarker(stopped); }

void Engine::CloseTimespanAVI() {
  MonitoringState& state = context_.State;
  if (!state.AVIOpen) return;
  services_.avi.CloseAVI();
  state.AVIOpen = false;
  // The next file may log its first refused frame again.
  aviRefusalLogged_ = false;
}

void Engine::GrabFrame() {
  MonitoringState& state = context_.State;
  const Settings& s = services_.settings;
  if (!state.DeviceConnected) return;
  CaptureSource& capture = services_.capture;
  const bool grabbed = capture.GetFrame();
  // Only consecutive failures count: with a limit of 3, the third failure in a row calls LoseFeed
  // and the count starts over. Action 0 keeps the count at 0.
  if (s.MainLostFeedAction == 0 || grabbed) {
    state.FailedGrabCount = 0;
  } else if (++state.FailedGrabCount == s.MainLostFeedCount) {
    state.FailedGrabCount = 0;
    LoseFeed(s.MainLostFeedAction);
  }
  context_.Motion.CopyFrom(capture.Picture());
  services_.video.SetMotionFrame(context_.Motion);
  // Read after LoseFeed on purpose, as stopping monitoring may have closed the file just before.
  if (state.AVIOpen) WriteAVIFrame();
  context_.FrameCounter.NewFrame();
}

void Engine::LoseFeed(int32_t action) {
  MonitoringState& state = context_.State;
  if (action == 1) {
    WriteLog("Failed to capture an image from the device, stopping");
    // Monitoring must stop while the device still counts as connected, otherwise SetMonitoring
    // returns without doing anything.
    SetMonitoring(false);
    state.DeviceConnected = false;
  } else if (action == 2) {
    WriteLog("Failed to capture an image from the device, stopping and retrying in 30 seconds");
    SetMonitoring(false);
    state.DeviceConnected = false;
    // Enabled last, because SetMonitoring has just switched this timer off.
    timers_.reconnect->SetEnabled(true);
  }
  if (main_) main_->UpdateButtons();
}

// The time-span AVI takes the previous tick's processed frame; a frame the writer refuses is logged
// once per file. A file that failed to open (9, not ready) was logged when it was opened.
void Engine::WriteAVIFrame() {
  constexpr int32_t kNotReady = 9;
  const DIBSection& frame = context_.CurrentFrameDIB;
  if (frame.IsEmpty()) return;
  const int32_t result = services_.avi.WriteBMPFromPtr(frame);
  if (result == 0 || result == kNotReady || aviRefusalLogged_) return;
  aviRefusalLogged_ = true;
  WriteLog("AVI frame of " + std::to_string(frame.Width()) + " x " + std::to_string(frame.Height()) +
           " not written: " + services_.avi.LastError());
}

void Engine::SchedTimer_Timer() {
  ProcedureTrap trap("SchedTimer_Timer", "Main");
  try {
    const Settings& s = services_.settings;
    trap.Step(10);
    services_.schedule.CheckSchedule();
    // In mode 2 with the console enabled, console work takes the place of the archive and disk
    // space checks. An exception skips the remaining steps of this tick only.
    if (s.DetectionMode == 2 && s.ConnectConsoleEnabled) {
      trap.Step(20);
      services_.console.ProcessConsoleCommands();
      trap.Step(30);
      services_.console.CheckConsoleLink();
    } else if (s.DetectionMode == 1 || s.DetectionMode == 2) {
      trap.Step(40);
      services_.schedule.CheckArchive();
      trap.Step(50);
      services_.schedule.CheckDiskSpace();
    }
  } catch (...) {
    trap.Report();
  }
}

void Engine::ReconnectTimer_Timer() {
  const Settings& s = services_.settings;
  WriteLog("Trying to reconnect to the capture device.");
  if (services_.capture.Connect(s.Driver, s.DriverParameters)) {
    WriteLog("Successfully reconnected to the capture device.");
    // Must be set before SetMonitoring, which ignores calls for an unconnected device. That call
    // also ends the retries; after a failed attempt the timer stays enabled and ticks again.
    context_.State.DeviceConnected = true;
    SetMonitoring(true);
  } else {
    WriteLog("Failed, waiting again.");
  }
  if (main_) main_->UpdateButtons();
}

void Engine::PTZTimer_Timer() {
  if (services_.ptz.Connected()) services_.ptz.Home();
  // Switches itself off, so each enabling gives a single return to the home position, whereas the
  // roaming timer keeps running.
  timers_.ptz->SetEnabled(false);
}

void Engine::RoamingTimer_Timer() {
  if (services_.ptz.Connected()) services_.ptz.NextPreset();
}

void Engine::MonitorButtonClick() {
  // A click on the button cancels a pending automatic minimise, whichever way monitoring is
  // switched.
  context_.State.AutoMinimiseTime.reset();
  SetMonitoring(!context_.State.Monitoring);
}

void Engine::ShowStreamClick() {
  context_.State.AutoMinimiseTime.reset();
  if (main_) services_.video.SetVisible(!main_->IsMinimised() && main_->ShowStreamChecked());
}

void Engine::Async_RunThread(const std::string& id) {
  // Jobs arrive here from the async_ signal or directly through RunThread; the trap catches what a
  // job throws, so neither caller has to handle it.
  ProcedureTrap trap("Async_RunThread", "Main");
  try {
    AlertJobs& alerts = services_.alerts;
    trap.Step(10);
    if (id == "dialup") alerts.DialUpAndAlert();
    else if (id == "execute") alerts.RunProgramAlert(false);
    else if (id == "email") alerts.SendEmailAlert(false);
    else if (id == "upload") alerts.UploadImages(false);
  } catch (...) {
    trap.Report();
  }
}

}  // namespace vorlane
