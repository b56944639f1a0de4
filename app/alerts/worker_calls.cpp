/*
 * Runs functions one at a time on a single thread while the calling thread serves its message
 * loop. Call publishes the task under the mutex, Serve runs it unlocked and stores its exception,
 * and Call rethrows that.
 */
#include "app/alerts/worker_calls.h"

#include "app/alerts/message_loop_wait.h"

namespace vorlane {

// thread_ is the last member, so the state Serve uses already exists.
WorkerCalls::WorkerCalls() : thread_([this] { Serve(); }) {}

WorkerCalls::~WorkerCalls() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void WorkerCalls::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || task_ != nullptr; });
    if (task_ == nullptr) return;
    const std::function<void()>* task = task_;
    lock.unlock();
    std::exception_ptr error;
    try {
      (*task)();
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    error_ = error;
    task_ = nullptr;
    // Called with the mutex held: Call must lock it before returning, so its wait object outlives
    // this call.
    done_();
  }
}

void WorkerCalls::Call(const std::function<void()>& function) {
  MessageLoopWait wait;
  {
    std::lock_guard lock(mutex_);
    error_ = nullptr;
    done_ = [&wait] { wait.Finish(); };
    task_ = &function;
  }
  changed_.notify_all();
  wait.Run();
  std::exception_ptr error;
  {
    std::lock_guard lock(mutex_);
    error = error_;
    error_ = nullptr;
    done_ = nullptr;
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace vorlane
