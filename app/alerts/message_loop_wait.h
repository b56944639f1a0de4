// A wait that lets window messages run: a nested event loop that Finish ends. Finish may be
// called from any thread, before or during Run; it reaches the loop as a queued call.
#pragma once

#include <QEventLoop>

namespace vorlane {

class MessageLoopWait {
 public:
  void Finish() { QMetaObject::invokeMethod(&loop_, "quit", Qt::QueuedConnection); }
  // Runs the loop until Finish has been called.
  void Run() { loop_.exec(); }

 private:
  QEventLoop loop_;
};

}  // namespace vorlane
