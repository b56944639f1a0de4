// A stand-in monitoring engine for the tests of parts that only touch its state and timers.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "app/engine/seams/monitoring_engine.h"
#include "app/engine/engine_timer.h"
#include "app/engine/stills/fifo.h"
#include "imaging/dib_section.h"

namespace vorlane::testing {

// A monitoring engine that is only its state and two hand-fired timers (PTZ and tour); the rest
// does nothing.
class TimersOnlyEngine final : public MonitoringEngine {
 public:
  MonitoringState& State() override { return state; }
  std::optional<int64_t> DelayedStartSeconds() const override { return std::nullopt; }
  void CreateFrameCounter() override {}
  void CreateSharedObjects() override {}
  const DIBSection& CurrentFrameDIB() const override { return frame_; }
  const FIFO& RecentImages() const override { return recentImages_; }
  void SetMonitoring(bool) override {}
  void GrabFrame() override {}
  void EnsureMotionBuffers() override {}
  EngineTimer& DetectTimer() override { return other_; }
  EngineTimer& SchedTimer() override { return other_; }
  EngineTimer& ReconnectTimer() override { return other_; }
  EngineTimer& PTZTimer() override { return ptzTimer; }
  EngineTimer& RoamingTimer() override { return roaming; }
  void MonitorButtonClick() override {}
  void ShowStreamClick() override {}
  bool ZoomBackPending() const override { return false; }
  void CancelZoomBack() override {}
  void CloseTimespanAVI() override {}
  void RequestSnapshot() override {}
  void RunThread(const std::string&) override {}

  MonitoringState state;
  ManualEngineTimer ptzTimer{std::chrono::milliseconds(10000)};
  ManualEngineTimer roaming{std::chrono::milliseconds(10000)};

 private:
  DIBSection frame_;
  FIFO recentImages_{30};
  ManualEngineTimer other_{std::chrono::milliseconds(1000)};
};

}  // namespace vorlane::testing
