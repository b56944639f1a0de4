/*
 * Uses an eventfd counter as a flag: Signal adds 1 and Take reads the counter, which resets it to
 * 0, so three signals give one true.
 */
#include "platform/processes/wake_event.h"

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

WakeEvent::WakeEvent() : fd_(NewEventDescriptor()) {}

void WakeEvent::Signal() { ::eventfd_write(fd_.Get(), 1); }

bool WakeEvent::Take() {
  eventfd_t count = 0;
  // On a zero counter the non-blocking read fails, which becomes false.
  return ::eventfd_read(fd_.Get(), &count) == 0;
}

}  // namespace vorlane
