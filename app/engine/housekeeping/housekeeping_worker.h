// The thread that does the housekeeping's file work, one job at a time. A job's work runs on the
// worker; its done part runs afterwards on the thread that made the worker, when that thread's
// event loop sees the worker's wake event. Nothing of Qt is called from the worker.
#pragma once

#include <QEventLoop>
#include <QSocketNotifier>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/files/unique_fd.h"
#include "platform/processes/wake_event.h"

namespace vorlane {

class HousekeepingWorker {
 public:
  HousekeepingWorker();
  // Waits for the running job; queued ones are dropped.
  ~HousekeepingWorker();
  HousekeepingWorker(const HousekeepingWorker&) = delete;
  HousekeepingWorker& operator=(const HousekeepingWorker&) = delete;

  // True from Post until the job's done part has run.
  bool Busy() const { return busy_; }
  // Queues the job; work runs on the worker, done back on this thread.
  void Post(std::function<void()> work, std::function<void()> done);
  // Posts the job and runs a nested event loop until its done part has run.
  void RunAndWait(std::function<void()> work, std::function<void()> done = {});

 private:
  struct Job {
    std::function<void()> work;
    std::function<void()> done;
  };
  void WorkerLoop();
  void OnFinished();

  WakeEvent event_;
  QSocketNotifier notifier_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queued_;
  std::deque<Job> finished_;
  bool stopping_ = false;
  bool busy_ = false;  // this thread's view
  int pending_ = 0;    // posted jobs whose done part has not run; this thread only
  std::thread thread_;
};

}  // namespace vorlane
