// A monitoring engine for window tests that need no analysis: monitoring switches and captions,
// frames go to the motion window, and every tick refreshes the title. The program runs Engine.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "app/engine/monitoring_engine.h"
#include "imaging/dib_section.h"

namespace vorlane {

class CaptureControl;
class MainWindowControl;
class VideoWindows;

class StandInEngine final : public MonitoringEngine {
 public:
  // The timers are Qt timers unless the caller hands in its own (tests).
  struct Timers {
    std::unique_ptr<EngineTimer> detect, sched, reconnect, ptz, roaming;
  };
  StandInEngine(CaptureControl& capture, VideoWindows& video, Timers timers = {});
  // The main window, which is made after the engine; until then nothing is refreshed.
  void AttachMain(MainWindowControl& main) { main_ = &main; }

  MonitoringState& State() override { return state_; }
  std::optional<int64_t> DelayedStartSeconds() const override { return std::nullopt; }
  void CreateFrameCounter() override {}
  void CreateSharedObjects() override;
  const DIBSection& CurrentFrameDIB() const override { return currentFrame_; }
  const std::deque<std::string>& RecentImages() const { return recentImages_; }

  void SetMonitoring(bool on) override;
  void GrabFrame() override;
  void EnsureMotionBuffers() override {}

  EngineTimer& DetectTimer() override { return *timers_.detect; }
  EngineTimer& SchedTimer() override { return *timers_.sched; }
  EngineTimer& ReconnectTimer() override { return *timers_.reconnect; }
  EngineTimer& PTZTimer() override { return *timers_.ptz; }
  EngineTimer& RoamingTimer() override { return *timers_.roaming; }

  void MonitorButtonClick() override { SetMonitoring(!state_.Monitoring); }
  void ShowStreamClick() override;
  bool ZoomBackPending() const override { return false; }
  void CancelZoomBack() override {}
  void CloseTimespanAVI() override {}
  void RequestSnapshot() override {}
  void RunThread(const std::string&) override {}

 private:
  void UpdateTitle();

  MainWindowControl* main_ = nullptr;
  CaptureControl& capture_;
  VideoWindows& video_;
  Timers timers_;
  MonitoringState state_;
  DIBSection currentFrame_;
  std::deque<std::string> recentImages_;
};

}  // namespace vorlane
