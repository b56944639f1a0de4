/*
 * Forwards a QTimer's timeout to whatever Tick holds at that moment, so a handler may be set or
 * replaced after construction and an empty one is skipped.
 */
#include "app/engine/engine_timer.h"

#include <QTimer>

namespace vorlane {

namespace {

class QtEngineTimer final : public EngineTimer {
 public:
  explicit QtEngineTimer(std::chrono::milliseconds interval) {
    timer_.setInterval(interval);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (Tick) Tick();
    });
  }
  void SetInterval(std::chrono::milliseconds interval) override { timer_.setInterval(interval); }
  std::chrono::milliseconds Interval() const override { return timer_.intervalAsDuration(); }
  void SetEnabled(bool enabled) override {
    // Starting a running QTimer stops and restarts it, which gives the restart of the interval
    // that the interface promises.
    if (enabled) timer_.start();
    else timer_.stop();
  }
  bool Enabled() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};

}  // namespace

std::unique_ptr<EngineTimer> MakeQtEngineTimer(std::chrono::milliseconds interval) {
  return std::make_unique<QtEngineTimer>(interval);
}

}  // namespace vorlane
