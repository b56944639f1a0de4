// The monitoring engine: monitoring on and off, frame grabs, the detection loop with its three
// modes, the housekeeping, reconnection, PTZ return and preset tour ticks, and the deferred jobs.
// Everything runs on the user-interface thread and is driven by ticks; the handlers are public so
// tests call them with a fake clock and hand-fired timers. Widgets-free.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/engine/detection/detection_loop.h"
#include "app/engine/detection/mode_actions.h"
#include "app/engine/engine_context.h"
#include "app/engine/engine_services.h"
#include "app/engine/seams/monitoring_engine.h"
#include "app/engine/detection/motion_step.h"
#include "app/engine/pseudo_thread.h"

namespace vorlane {

class MainWindowControl;

class Engine final : public MonitoringEngine {
 public:
  // The marker colours of the detection loop, as stored (red in the lowest byte).
  static constexpr uint32_t kMarkerIdle = DetectionLoop::kMarkerIdle;
  static constexpr uint32_t kMarkerCurrent = DetectionLoop::kMarkerCurrent;
  static constexpr uint32_t kMarkerQuiet = DetectionLoop::kMarkerQuiet;
  static constexpr uint32_t kMarkerTriggered = DetectionLoop::kMarkerTriggered;
  static constexpr int kMarkers = DetectionLoop::kMarkers;

  // The timers are Qt timers unless the caller hands in its own (tests).
  struct Timers {
    std::unique_ptr<EngineTimer> detect, sched, reconnect, ptz, roaming;
  };
  explicit Engine(EngineServices services, Timers timers = {});
  ~Engine() override;
  // The main window, which is made after the engine; until then nothing on it is refreshed.
  void AttachMain(MainWindowControl& main) {
    main_ = &main;
    actions_.AttachMain(main);
    loop_.AttachMain(main);
  }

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
  const FIFO& RecentImages() const override { return context_.Stills.RecentImages(); }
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
  void DetectTimer_Timer() { loop_.Tick(); }
  void SchedTimer_Timer();
  void ReconnectTimer_Timer();
  void PTZTimer_Timer();
  void RoamingTimer_Timer();
  // A deferred job's turn: "dialup", "execute", "email" or "upload"; others do nothing.
  void Async_RunThread(const std::string& id);

  // The mode actions; true when the frame triggered.
  bool ActionWebcam() { return actions_.ActionWebcam(); }
  bool ActionTimelapse() { return actions_.ActionTimelapse(); }
  bool ActionMotion() { return actions_.ActionMotion(); }
  // Analyses the motion picture; true when it triggers.
  bool DetectMotion() { return actions_.DetectMotion(); }

 private:
  void LoseFeed(int32_t action);
  void WriteAVIFrame();
  void RefreshTitle();
  void SetConsoleStopped(bool stopped);

  EngineServices services_;
  MainWindowControl* main_ = nullptr;
  Timers timers_;
  EngineContext context_;
  MotionStep step_;
  PseudoThread async_;
  ModeActions actions_;
  DetectionLoop loop_;
  bool aviRefusalLogged_ = false;
};

}  // namespace vorlane
