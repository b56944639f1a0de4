// Fakes for the live and motion windows' tests: a capture control whose frames the test paints,
// an engine that records what the windows ask of it, and a PTZ controller that records moves.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/engine/seams/capture_source.h"
#include "app/engine/engine_timer.h"
#include "app/engine/seams/monitoring_engine.h"
#include "app/engine/stills/fifo.h"
#include "app/engine/seams/ptz_controller.h"
#include "imaging/dib_section.h"

namespace vorlane::testing {

// The test sets the picture; a new size raises Resize(true), as a real control does on a grab.
class PaintedCapture final : public CaptureSource {
 public:
  DIBSection& Frame() { return picture_; }
  // Makes a picture of the size and raises Resize(true) when the size changed.
  void SetSize(int32_t width, int32_t height) {
    const bool changed = picture_.IsEmpty() || picture_.Width() != width || picture_.Height() != height;
    picture_.Create(width, height);
    if (changed && Resize) {
      bool videoSizeChanged = true;
      Resize(videoSizeChanged);
    }
  }

  bool Connect(const std::string&, const std::string&) override { return true; }
  bool GetFrame() override { return !picture_.IsEmpty(); }
  bool Working() const override { return false; }
  const DIBSection& Picture() const override { return picture_; }
  int32_t VideoWidth() const override { return picture_.IsEmpty() ? 0 : picture_.Width(); }
  int32_t VideoHeight() const override { return picture_.IsEmpty() ? 0 : picture_.Height(); }
  int16_t DriverCount() const override { return 1; }
  std::string Parameters() const override { return {}; }
  std::string LastError() const override { return {}; }
  int32_t Flip() const override { return 0; }
  void SetFlip(int32_t) override {}
  void Disconnect() override {}
  QWidget* Widget() override { return nullptr; }

 private:
  DIBSection picture_;
};

// Records the zoom-back, AVI and snapshot requests; the timers tick only by hand.
class RecordingEngine final : public MonitoringEngine {
 public:
  bool zoomBackPending = false;
  bool aviOpen = false;
  int aviCloses = 0;
  int snapshots = 0;
  int showStreamClicks = 0;

  MonitoringState& State() override { return state_; }
  std::optional<int64_t> DelayedStartSeconds() const override { return std::nullopt; }
  void CreateFrameCounter() override {}
  void CreateSharedObjects() override {}
  const DIBSection& CurrentFrameDIB() const override { return current_; }
  const FIFO& RecentImages() const override { return recentImages_; }
  void SetMonitoring(bool on) override { state_.Monitoring = on; }
  void GrabFrame() override {}
  void EnsureMotionBuffers() override {}
  EngineTimer& DetectTimer() override { return detect_; }
  EngineTimer& SchedTimer() override { return sched_; }
  EngineTimer& ReconnectTimer() override { return reconnect_; }
  EngineTimer& PTZTimer() override { return ptz_; }
  EngineTimer& RoamingTimer() override { return roaming_; }
  void MonitorButtonClick() override {}
  void ShowStreamClick() override { ++showStreamClicks; }
  bool ZoomBackPending() const override { return zoomBackPending; }
  void CancelZoomBack() override { zoomBackPending = false; }
  void CloseTimespanAVI() override {
    if (!aviOpen) return;
    aviOpen = false;
    ++aviCloses;
  }
  void RequestSnapshot() override { ++snapshots; }
  void RunThread(const std::string&) override {}

 private:
  MonitoringState state_;
  DIBSection current_;
  FIFO recentImages_{30};
  ManualEngineTimer detect_{std::chrono::milliseconds(20)};
  ManualEngineTimer sched_{std::chrono::milliseconds(5000)};
  ManualEngineTimer reconnect_{std::chrono::milliseconds(30000)};
  ManualEngineTimer ptz_{std::chrono::milliseconds(10000)};
  ManualEngineTimer roaming_{std::chrono::milliseconds(10000)};
};

class RecordingPTZ final : public PTZController {
 public:
  bool connected = true;
  std::vector<std::pair<int32_t, int32_t>> moves;

  void CheckController() override {}
  bool Connected() const override { return connected; }
  void Move(int32_t, float) override {}
  void Home() override {}
  void NextPreset() override {}
  bool StartController() override { return connected; }
  void StopController() override {}
  int32_t Capabilities() const override { return 0; }
  void GotoPreset(int32_t) override {}
  void SaveRealPreset(int32_t) override {}
  void Zoom(int32_t) override {}
  float Pan() const override { return 0; }
  float Tilt() const override { return 0; }
  void MoveFromCentre(int32_t pan, int32_t tilt) override { moves.emplace_back(pan, tilt); }
};

// Paints a picture pixel in picture coordinates (y = 0 at the top).
inline void SetPixel(DIBSection& dib, int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue) {
  uint8_t* p = dib.PointerToPixel(x, dib.Height() - 1 - y);
  p[0] = blue;
  p[1] = green;
  p[2] = red;
}

}  // namespace vorlane::testing
