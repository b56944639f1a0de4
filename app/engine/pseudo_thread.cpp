#include "app/engine/pseudo_thread.h"

#include <QPointer>

#include <algorithm>

namespace vorlane {

PseudoThread::PseudoThread(const Clock& clock, QObject* parent) : QObject(parent), clock_(&clock) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &PseudoThread::RunDue);
}

void PseudoThread::FireThread(const QString& id, int interval) {
  const auto due = clock_->Monotonic() + std::chrono::milliseconds(std::max(interval, 0));
  queue_.emplace(Key{due, nextOrder_++}, id);
  Arm();
}

void PseudoThread::RunDue() {
  if (queue_.empty()) return;
  auto first = queue_.begin();
  if (first->first.first > clock_->Monotonic()) {
    Arm();
    return;
  }
  const QString id = first->second;
  queue_.erase(first);
  // Armed for the next job before the handler runs, so jobs still run while it pumps events.
  Arm();
  QPointer<PseudoThread> alive(this);
  emit RunThread(id);
  if (alive) Arm();
}

void PseudoThread::Arm() {
  if (queue_.empty()) {
    timer_.stop();
    return;
  }
  const auto wait = queue_.begin()->first.first - clock_->Monotonic();
  // Whole milliseconds, rounded up so the timer never wakes before the job is due.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(std::max(wait, decltype(wait)::zero()));
  timer_.start(static_cast<int>(std::min<int64_t>(ms.count(), INT32_MAX)));
}

}  // namespace vorlane
