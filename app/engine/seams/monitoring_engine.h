// The monitoring engine as the main window and the profile load drive it: monitoring on and off,
// frame grabs, the five timers of the main window and their ticks, and the objects that live from
// start-up to the end. Widgets-free.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/engine/engine_timer.h"
#include "app/engine/monitoring_state.h"

namespace vorlane {

class DIBSection;
class FIFO;

class MonitoringEngine {
 public:
  virtual ~MonitoringEngine() = default;

  virtual MonitoringState& State() = 0;
  // Whole seconds until a pending delayed start, for the title; none when no start is pending.
  virtual std::optional<int64_t> DelayedStartSeconds() const = 0;

  // Start-up: the frame counter and the deferred-job runner; then the pre-record cache, the
  // processed frame and the ring of the last 30 still names.
  virtual void CreateFrameCounter() = 0;
  virtual void CreateSharedObjects() = 0;
  virtual const DIBSection& CurrentFrameDIB() const = 0;
  // The names of the last stills, oldest first (relative to the stills folder).
  virtual const FIFO& RecentImages() const = 0;

  virtual void SetMonitoring(bool on) = 0;
  virtual void GrabFrame() = 0;
  // Reallocates the motion buffers for the current video size.
  virtual void EnsureMotionBuffers() = 0;

  virtual EngineTimer& DetectTimer() = 0;
  virtual EngineTimer& SchedTimer() = 0;
  virtual EngineTimer& ReconnectTimer() = 0;
  virtual EngineTimer& PTZTimer() = 0;
  virtual EngineTimer& RoamingTimer() = 0;

  // Click actions of the main window's monitor button and stream check box.
  virtual void MonitorButtonClick() = 0;
  virtual void ShowStreamClick() = 0;
  // The pending zoom-back of an automatic zoom, which the live and motion windows can cancel.
  virtual bool ZoomBackPending() const = 0;
  virtual void CancelZoomBack() = 0;
  // Closes the time-span AVI file when one is open.
  virtual void CloseTimespanAVI() = 0;
  // The motion window's "snapshot" button: the next quiet frame is kept as a time-span still.
  virtual void RequestSnapshot() = 0;
  // A deferred job's turn.
  virtual void RunThread(const std::string& id) = 0;
};

}  // namespace vorlane
