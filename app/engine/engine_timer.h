// A repeating window timer behind a seam: the program's timers are Qt timers, tests fire them by
// hand. Widgets-free.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace vorlane {

class EngineTimer {
 public:
  virtual ~EngineTimer() = default;
  virtual void SetInterval(std::chrono::milliseconds interval) = 0;
  virtual std::chrono::milliseconds Interval() const = 0;
  // Enabling an enabled timer restarts its interval.
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;

  // Runs on every tick.
  std::function<void()> Tick;
};

// A QTimer, disabled, with the interval.
std::unique_ptr<EngineTimer> MakeQtEngineTimer(std::chrono::milliseconds interval);

// Ticks only when told.
class ManualEngineTimer final : public EngineTimer {
 public:
  explicit ManualEngineTimer(std::chrono::milliseconds interval) : interval_(interval) {}
  void SetInterval(std::chrono::milliseconds interval) override { interval_ = interval; }
  std::chrono::milliseconds Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool Enabled() const override { return enabled_; }
  // Runs the tick when enabled.
  void Fire() {
    if (enabled_ && Tick) Tick();
  }

 private:
  std::chrono::milliseconds interval_;
  bool enabled_ = false;
};

}  // namespace vorlane
