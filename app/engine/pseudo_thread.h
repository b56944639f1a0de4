// Deferred jobs: FireThread queues a named job, and RunThread raises it from the event loop once
// it is due, never inside the call that queued it. Jobs run by due time, first in, first out
// within one due time; each runs exactly once.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <map>
#include <utility>

#include "platform/time/clock.h"

namespace vorlane {

class PseudoThread final : public QObject {
  Q_OBJECT

 public:
  explicit PseudoThread(const Clock& clock = SystemClock::Instance(), QObject* parent = nullptr);

  // Queues the job to run after the interval in milliseconds (negative counts as 0).
  void FireThread(const QString& id, int interval = 1);
  // Jobs queued and not yet started.
  size_t PendingCount() const { return queue_.size(); }

 signals:
  // The job is due; it has already left the queue, so a handler that runs a nested event loop
  // never starts it again.
  void RunThread(const QString& id);

 private:
  using Key = std::pair<std::chrono::steady_clock::time_point, uint64_t>;  // due time, order queued

  void RunDue();
  void Arm();

  const Clock* clock_;
  QTimer timer_;
  std::map<Key, QString> queue_;
  uint64_t nextOrder_ = 0;
};

}  // namespace vorlane
