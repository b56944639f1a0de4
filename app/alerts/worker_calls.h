// A worker thread of one run whose calls the user-interface thread awaits while window messages
// run: the caller goes on serving timers and requests while a blocking call lasts.
#pragma once

#include <QObject>
#include <QThread>

#include <exception>
#include <functional>

namespace vorlane {

class WorkerCalls {
 public:
  WorkerCalls();
  // Ends the thread after the call in progress (there is none: every call is awaited).
  ~WorkerCalls();
  WorkerCalls(const WorkerCalls&) = delete;
  WorkerCalls& operator=(const WorkerCalls&) = delete;

  // Runs the function on the worker and returns when it has ended; its exception reaches the
  // caller.
  void Call(const std::function<void()>& function);

 private:
  QThread thread_;
  QObject* context_;  // lives on the worker
};

}  // namespace vorlane
