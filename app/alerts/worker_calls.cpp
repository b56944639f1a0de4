#include "app/alerts/worker_calls.h"

#include "app/alerts/message_loop_wait.h"

namespace vorlane {

WorkerCalls::WorkerCalls() : context_(new QObject) {
  context_->moveToThread(&thread_);
  thread_.start();
}

WorkerCalls::~WorkerCalls() {
  thread_.quit();
  thread_.wait();
  delete context_;
}

void WorkerCalls::Call(const std::function<void()>& function) {
  MessageLoopWait wait;
  std::exception_ptr error;
  QMetaObject::invokeMethod(
      context_,
      [&] {
        try {
          function();
        } catch (...) {
          error = std::current_exception();
        }
        wait.Finish();
      },
      Qt::QueuedConnection);
  wait.Run();
  if (error) std::rethrow_exception(error);
}

}  // namespace vorlane
