// A one-shot window timer behind a seam, so tests fire it by hand. Widgets-free.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace vorlane {

class UiTimer {
 public:
  virtual ~UiTimer() = default;
  // (Re)starts the timer; onTick runs once when it fires.
  virtual void Start(std::chrono::milliseconds interval, std::function<void()> onTick) = 0;
  virtual void Stop() = 0;
  virtual bool IsActive() const = 0;
};

// A QTimer on the user-interface thread.
std::unique_ptr<UiTimer> MakeQtUiTimer();

// Fires only when told.
class ManualUiTimer final : public UiTimer {
 public:
  void Start(std::chrono::milliseconds interval, std::function<void()> onTick) override;
  void Stop() override { active_ = false; }
  bool IsActive() const override { return active_; }
  std::chrono::milliseconds Interval() const { return interval_; }
  // Runs the tick when the timer is active. The tick may destroy the timer.
  void Fire();

 private:
  bool active_ = false;
  std::chrono::milliseconds interval_{0};
  std::function<void()> onTick_;
};

}  // namespace vorlane
