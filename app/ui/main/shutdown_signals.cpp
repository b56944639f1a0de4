/*
 * Carries signals out of handler context: the handler writes one byte, and the notifier wakes the
 * event loop, where ReadPipe passes each byte to onSignal. The descriptors are global because a
 * signal handler receives no object.
 */
#include "app/ui/main/shutdown_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace vorlane {

namespace {

int pipeFds[2] = {-1, -1};

extern "C" void WriteSignalToPipe(int signal) {
  // The write may change errno, which the interrupted code may be about to read.
  int saved = errno;
  unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] ssize_t written = ::write(pipeFds[1], &byte, 1);
  errno = saved;
}

void SetHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

ShutdownSignals::ShutdownSignals(std::function<void(int signal)> onSignal) : onSignal_(std::move(onSignal)) {
  // Non-blocking on both ends: a full buffer cannot stall the handler, and the read loop ends once
  // drained. On failure no handler is installed.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeFds) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(pipeFds[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &ShutdownSignals::ReadPipe);
  SetHandler(SIGTERM, WriteSignalToPipe);
  SetHandler(SIGINT, WriteSignalToPipe);
}

ShutdownSignals::~ShutdownSignals() {
  // Handlers go first, so that none writes to a closed descriptor.
  SetHandler(SIGTERM, SIG_DFL);
  SetHandler(SIGINT, SIG_DFL);
  notifier_.reset();
  for (int& fd : pipeFds) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void ShutdownSignals::ReadPipe() {
  unsigned char byte = 0;
  while (::read(pipeFds[0], &byte, 1) == 1) {
    if (onSignal_) onSignal_(byte);
  }
}

}  // namespace vorlane
