#include "sockserver/lingering_sockets.h"

#include <sys/epoll.h>

#include <array>

#include "platform/socket_errors.h"

namespace vorlane {

LingeringSockets::LingeringSockets() : epoll_(epoll_create1(EPOLL_CLOEXEC)) {}

void LingeringSockets::Add(Socket socket) {
  if (!epoll_.Valid()) return;  // closes it
  std::lock_guard lock(mutex_);
  const int fd = socket.Fd();
  const uint32_t serial = ++lastSerial_;
  epoll_event event{};
  event.events = EPOLLIN | EPOLLRDHUP;
  event.data.u64 = (uint64_t{serial} << 32) | static_cast<uint32_t>(fd);
  if (epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, fd, &event) != 0) return;
  sockets_[fd] = {std::move(socket), serial, 0};
  limits_.push_back({DeadlineAfter(kMaxTime), fd, serial});
}

void LingeringSockets::Serve() {
  std::lock_guard lock(mutex_);
  std::array<epoll_event, 64> ready;
  for (int count = static_cast<int>(ready.size()); count == static_cast<int>(ready.size());) {
    count = epoll_.Valid() ? epoll_wait(epoll_.Get(), ready.data(), static_cast<int>(ready.size()), 0) : 0;
    for (int i = 0; i < count; ++i) {
      const int fd = static_cast<int>(ready[i].data.u64 & 0xFFFFFFFF);
      const auto found = sockets_.find(fd);
      if (found == sockets_.end() || found->second.serial != ready[i].data.u64 >> 32) continue;
      if (Finished(found->second)) sockets_.erase(found);  // closing it leaves the epoll set
    }
  }
  const auto now = std::chrono::steady_clock::now();
  while (!limits_.empty() && limits_.front().until <= now) {
    const auto found = sockets_.find(limits_.front().fd);
    if (found != sockets_.end() && found->second.serial == limits_.front().serial) sockets_.erase(found);
    limits_.pop_front();
  }
}

// Reads what has arrived without waiting; true at the end of the input, an error or the limit.
bool LingeringSockets::Finished(Lingering& l) {
  uint8_t dropped[4096];
  for (;;) {
    const ReceiveResult r = ReceiveSome(l.socket, dropped, Deadline{});
    if (r.error == wsa::kTimedOut) return false;
    if (r.bytes == 0) return true;
    l.dropped += r.bytes;
    if (l.dropped >= kMaxBytes) return true;
  }
}

Deadline LingeringSockets::Earliest() {
  std::lock_guard lock(mutex_);
  // Entries of sockets closed early stay until their time; they only make a wake-up early.
  return limits_.empty() ? kNoDeadline : limits_.front().until;
}

}  // namespace vorlane
