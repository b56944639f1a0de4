// Fakes the settings pages' tests share: an engine that records what the pages ask of it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "app/engine/engine_timer.h"
#include "app/engine/seams/monitoring_engine.h"
#include "app/engine/stills/fifo.h"
#include "imaging/dib_section.h"

namespace vorlane::testing {

// Records monitoring switches, grabs and buffer resets into a call log; timers tick by hand.
class RecordingPageEngine final : public MonitoringEngine {
 public:
  // Keeps a reference to the caller's log, which must outlive the engine. Handing the same log to
  // other fakes puts their calls in one sequence, so a test can compare the order across them.
  explicit RecordingPageEngine(std::vector<std::string>& log) : log_(log) {}

  // Hands out the live state, so a test can switch Monitoring here without leaving a line in the
  // log.
  MonitoringState& State() override { return state_; }
  std::optional<int64_t> DelayedStartSeconds() const override { return std::nullopt; }
  void CreateFrameCounter() override {}
  void CreateSharedObjects() override {}
  const DIBSection& CurrentFrameDIB() const override { return current_; }
  const FIFO& RecentImages() const override { return recentImages_; }
  // The same buffer that RecentImages() gives out as const, open here for a test to fill.
  FIFO& Ring() { return recentImages_; }
  // Logs each call, even when the state already has that value, so repeated switching shows.
  void SetMonitoring(bool on) override {
    log_.push_back(on ? "SetMonitoring(true)" : "SetMonitoring(false)");
    state_.Monitoring = on;
  }
  void GrabFrame() override { log_.push_back("GrabFrame"); }
  void EnsureMotionBuffers() override { log_.push_back("EnsureMotionBuffers"); }
  // The five timer accessors share one timer. What is done through one shows through the others,
  // so a test cannot tell from it which timer was meant.
  EngineTimer& DetectTimer() override { return timer_; }
  EngineTimer& SchedTimer() override { return timer_; }
  EngineTimer& ReconnectTimer() override { return timer_; }
  EngineTimer& PTZTimer() override { return timer_; }
  EngineTimer& RoamingTimer() override { return timer_; }
  void MonitorButtonClick() override {}
  void ShowStreamClick() override {}
  bool ZoomBackPending() const override { return false; }
  void CancelZoomBack() override {}
  void CloseTimespanAVI() override {}
  void RequestSnapshot() override {}
  void RunThread(const std::string&) override {}

 private:
  std::vector<std::string>& log_;
  MonitoringState state_;
  DIBSection current_;
  FIFO recentImages_{30};
  ManualEngineTimer timer_{std::chrono::milliseconds(1000)};
};

}  // namespace vorlane::testing
