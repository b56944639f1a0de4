/*
 * Ends a nested event loop through a signalled event; finished_ covers a signal handled before
 * Run, when quitting the loop would do nothing.
 */
#include "app/alerts/message_loop_wait.h"

namespace vorlane {

MessageLoopWait::MessageLoopWait() : notifier_(event_.Descriptor(), QSocketNotifier::Read) {
  QObject::connect(&notifier_, &QSocketNotifier::activated, &loop_, [this] {
    if (!event_.Take()) return;
    finished_ = true;
    notifier_.setEnabled(false);
    loop_.quit();
  });
}

void MessageLoopWait::Finish() { event_.Signal(); }

void MessageLoopWait::Run() {
  if (!finished_) loop_.exec();
}

}  // namespace vorlane
