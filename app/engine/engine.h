// The monitoring engine: monitoring on and off, frame grabs, the detection loop with its three
// modes, the housekeeping, reconnection, PTZ return and preset tour ticks, and the deferred jobs.
// Everything runs on the user-interface thread and is driven by ticks; the handlers are public so
// tests call them with a fake clock and hand-fired timers. Widgets-free.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/engine/engine_context.h"
#include "app/engine/engine_services.h"
#include "app/engine/seams/monitoring_engine.h"
#include "app/engine/detection/motion_step.h"
#include "app/engine/view/overlay.h"
#include "app/engine/pseudo_thread.h"

namespace vorlane {

class MainWindowControl;

class Engine final : public MonitoringEngine {
 public:
  // The marker colours of the detection loop, as stored (red in the lowest byte).
  static constexpr uint32_t kMarkerIdle = 0xFFFFFF;
  static constexpr uint32_t kMarkerCurrent = 0x00FF00;
  static constexpr uint32_t kMarkerQuiet = 0xC0FFC0;
  static constexpr uint32_t kMarkerTriggered = 0x0000FF;
  static constexpr int kMarkers = 22;
  // Added to the detection delay while a mail, upload or archive run is busy.
  static constexpr int kBusyExtraMilliseconds = 250;

  // The timers are Qt timers unless the caller hands in its own (tests).
  struct Timers {
    std::unique_ptr<EngineTimer> detect, sched, reconnect, ptz, roaming;
  };
  explicit Engine(EngineServices services, Timers timers = {});
  ~Engine() override;
  // The main window, which is made after the engine; until then nothing on it is refreshed.
  void AttachMain(MainWindowControl& main) { main_ = &main; }

  EngineContext& Context() { return context_; }
  const EngineContext& Context() const { return context_; }
  MotionStep& Step() { return step_; }
  // The deferred-job runner ("Async").
  PseudoThread& Async() { return async_; }

  // MonitoringEngine
  MonitoringState& State() override { return context_.State; }
  std::optional<int64_t> DelayedStartSeconds() const override;
  void CreateFrameCounter() override;
  void CreateSharedObjects() override;
  const DIBSection& CurrentFrameDIB() const override { return context_.CurrentFrameDIB; }
  void SetMonitoring(bool on) override;
  void GrabFrame() override;
  void EnsureMotionBuffers() override;
  EngineTimer& DetectTimer() override { return *timers_.detect; }
  EngineTimer& SchedTimer() override { return *timers_.sched; }
  EngineTimer& ReconnectTimer() override { return *timers_.reconnect; }
  EngineTimer& PTZTimer() override { return *timers_.ptz; }
  EngineTimer& RoamingTimer() override { return *timers_.roaming; }
  void MonitorButtonClick() override;
  void ShowStreamClick() override;
  bool ZoomBackPending() const override { return context_.State.ZoomBackTime.has_value(); }
  void CancelZoomBack() override { context_.State.ZoomBackTime.reset(); }
  void CloseTimespanAVI() override;
  void RequestSnapshot() override { context_.State.SnapshotPending = true; }
  void RunThread(const std::string& id) override { Async_RunThread(id); }

  // Timer ticks.
  void DetectTimer_Timer();
  void SchedTimer_Timer();
  void ReconnectTimer_Timer();
  void PTZTimer_Timer();
  void RoamingTimer_Timer();
  // A deferred job's turn: "dialup", "execute", "email" or "upload"; others do nothing.
  void Async_RunThread(const std::string& id);

  // The mode actions; true when the frame triggered.
  bool ActionWebcam();
  bool ActionTimelapse();
  bool ActionMotion();
  // Analyses the motion picture; true when it triggers.
  bool DetectMotion();

 private:
  bool DetectionTick();
  void ApplyDeadlines();
  void AnalyseOneFrame();
  void RearmDetectTimer();
  void LoseFeed(int32_t action);
  void WriteAVIFrame();
  void QueueAlertJobs(bool withExecute);
  void FireJob(const char* id);
  void RefreshTitle();
  // The web camera and time-lapse actions' first steps: the processed frame and the monitor feed.
  void ProcessStillFrame();
  // The processed frame: the zoomed picture with DetectionSaveZoomed, else the motion picture with
  // its overlay; the shared encoding starts again.
  void MakeProcessedFrame();
  // Copies the picture into the target, reallocating only when the size changed.
  static void CopyPicture(const DIBSection& source, DIBSection& target);
  void SteerToMotion(const MotionStepResult& result);
  void MotionTriggered();
  void MotionQuiet();
  void SetConsoleStopped(bool stopped);
  bool Reached(const Deadline& deadline) const;

  EngineServices services_;
  MainWindowControl* main_ = nullptr;
  Timers timers_;
  EngineContext context_;
  MotionStep step_;
  PseudoThread async_;
  TextPosition overlayPosition_;
  bool aviRefusalLogged_ = false;
};

}  // namespace vorlane
