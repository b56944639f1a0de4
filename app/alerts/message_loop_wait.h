// A wait that lets window messages run: a nested event loop that Finish ends. Finish may be
// called from any thread, before or during Run. It only signals a wake event, which a notifier
// of the waiting thread reads: nothing of Qt is called from another thread.
#pragma once

#include <QEventLoop>
#include <QSocketNotifier>

#include "platform/files/unique_fd.h"
#include "platform/processes/wake_event.h"

namespace vorlane {

class MessageLoopWait {
 public:
  MessageLoopWait();
  // Ends Run, or lets the next Run return at once.
  void Finish();
  // Runs the loop until Finish has been called.
  void Run();

 private:
  WakeEvent event_;
  QEventLoop loop_;
  QSocketNotifier notifier_;
  bool finished_ = false;
};

}  // namespace vorlane
