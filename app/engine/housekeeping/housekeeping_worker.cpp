/*
 * Moves jobs between two threads through two queues under one mutex: posted jobs go to the worker,
 * finished ones come back, and the event's descriptor wakes the Qt loop to run their done parts.
 * The busy flag and the pending count need no lock, as the worker never touches them.
 */
#include "app/engine/housekeeping/housekeeping_worker.h"

namespace vorlane {

HousekeepingWorker::HousekeepingWorker()
    : notifier_(event_.Descriptor(), QSocketNotifier::Read) {
  QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { OnFinished(); });
  thread_ = std::thread([this] { WorkerLoop(); });
}

HousekeepingWorker::~HousekeepingWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queued_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

void HousekeepingWorker::Post(std::function<void()> work, std::function<void()> done) {
  ++pending_;
  busy_ = true;
  {
    std::lock_guard lock(mutex_);
    queued_.push_back({std::move(work), std::move(done)});
  }
  wake_.notify_one();
}

void HousekeepingWorker::RunAndWait(std::function<void()> work, std::function<void()> done) {
  QEventLoop loop;
  bool ended = false;
  Post(std::move(work), [&loop, &ended, done = std::move(done)] {
    if (done) done();
    ended = true;
    loop.quit();
  });
  if (!ended) loop.exec();
}

void HousekeepingWorker::WorkerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
      if (stopping_) return;
      job = std::move(queued_.front());
      queued_.pop_front();
    }
    // Runs outside the lock, so slow file work doesn't hold up Post.
    if (job.work) job.work();
    {
      std::lock_guard lock(mutex_);
      finished_.push_back(std::move(job));
    }
    event_.Signal();
  }
}

void HousekeepingWorker::OnFinished() {
  // Taken before the swap: a job finishing in between signals again, and at worst the next call
  // finds an empty queue.
  event_.Take();
  std::deque<Job> finished;
  {
    std::lock_guard lock(mutex_);
    finished.swap(finished_);
  }
  for (Job& job : finished) {
    --pending_;
    // Updated before the done part runs, so the last job's done part already sees Busy as false.
    busy_ = pending_ > 0;
    if (job.done) job.done();
  }
}

}  // namespace vorlane
