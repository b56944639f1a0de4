#include "app/alerts/message_loop_wait.h"

#include <sys/eventfd.h>

#include <stdexcept>

namespace vorlane {
namespace {

int NewEventDescriptor() {
  const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) throw std::runtime_error("Cannot make an event descriptor");
  return fd;
}

}  // namespace

MessageLoopWait::MessageLoopWait() : event_(NewEventDescriptor()), notifier_(event_.Get(), QSocketNotifier::Read) {
  QObject::connect(&notifier_, &QSocketNotifier::activated, &loop_, [this] {
    eventfd_t count = 0;
    if (::eventfd_read(event_.Get(), &count) != 0) return;
    finished_ = true;
    notifier_.setEnabled(false);
    loop_.quit();
  });
}

void MessageLoopWait::Finish() { ::eventfd_write(event_.Get(), 1); }

void MessageLoopWait::Run() {
  if (!finished_) loop_.exec();
}

}  // namespace vorlane
