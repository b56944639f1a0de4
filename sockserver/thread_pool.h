// Reused threads for connections: each runs one job at a time. A job goes to an idle thread, or to
// a new one when none is idle and fewer than `maxThreads` run; otherwise it waits for the first
// thread to finish its job. A thread idle for `idleTime` ends.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vorlane {

class ThreadPool {
 public:
  ThreadPool(std::chrono::milliseconds idleTime, size_t maxThreads) : idleTime_(idleTime), maxThreads_(maxThreads) {}
  // Waits for the running jobs and joins every thread.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Throws std::system_error when a thread is needed and cannot be made.
  void Run(std::function<void()> job);
  // Joins the threads that ended after their idle time.
  void JoinIdle();

 private:
  void Work();

  const std::chrono::milliseconds idleTime_;
  const size_t maxThreads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  size_t idle_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
  std::vector<std::thread::id> ended_;
};

}  // namespace vorlane
