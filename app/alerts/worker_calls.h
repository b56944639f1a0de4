// A worker thread of one run whose calls the user-interface thread awaits while window messages
// run: the caller goes on serving timers and requests while a blocking call lasts.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace vorlane {

class WorkerCalls {
 public:
  WorkerCalls();
  // Ends the thread (there is no call in progress: every call is awaited).
  ~WorkerCalls();
  WorkerCalls(const WorkerCalls&) = delete;
  WorkerCalls& operator=(const WorkerCalls&) = delete;

  // Runs the function on the worker and returns when it has ended; its exception reaches the
  // caller.
  void Call(const std::function<void()>& function);

 private:
  void Serve();

  std::mutex mutex_;
  std::condition_variable changed_;
  const std::function<void()>* task_ = nullptr;  // the call to run, until it has run
  std::function<void()> done_;                   // tells the caller, after the call
  std::exception_ptr error_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace vorlane
