/*
 * Gives a one-shot timer in two forms, one driven by the Qt event loop and one fired by hand. In
 * both, Start replaces the callback and interval of an earlier start.
 */
#include "app/ui/services/ui_timer.h"

#include <QTimer>

namespace vorlane {
namespace {

class QtUiTimer final : public UiTimer {
 public:
  QtUiTimer() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (onTick_) onTick_();
    });
  }
  void Start(std::chrono::milliseconds interval, std::function<void()> onTick) override {
    onTick_ = std::move(onTick);
    timer_.start(interval);
  }
  void Stop() override { timer_.stop(); }
  bool IsActive() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
  std::function<void()> onTick_;
};

}  // namespace

std::unique_ptr<UiTimer> MakeQtUiTimer() { return std::make_unique<QtUiTimer>(); }

void ManualUiTimer::Start(std::chrono::milliseconds interval, std::function<void()> onTick) {
  interval_ = interval;
  onTick_ = std::move(onTick);
  active_ = true;
}

void ManualUiTimer::Fire() {
  if (!active_) return;
  // Cleared before the tick runs, so the tick can start the timer again, and no member is touched
  // after it.
  active_ = false;
  auto tick = onTick_;  // the tick may destroy this timer
  if (tick) tick();
}

}  // namespace vorlane
