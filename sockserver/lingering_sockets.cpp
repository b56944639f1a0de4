#include "sockserver/lingering_sockets.h"

#include <sys/epoll.h>

#include <array>
#include <vector>

#include "platform/net/socket_errors.h"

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

// Only this thread removes entries, and the map keeps its entries in place while others add, so
// each socket is drained without the lock and closed outside it: adding never waits for a close.
void LingeringSockets::Serve() {
  std::vector<decltype(sockets_)::node_type> done;
  // One batch a turn: more ready sockets keep the set's descriptor readable for the next turn.
  std::array<epoll_event, 256> ready;
  const int count = epoll_.Valid() ? epoll_wait(epoll_.Get(), ready.data(), static_cast<int>(ready.size()), 0) : 0;
  for (int i = 0; i < count; ++i) {
    const int fd = static_cast<int>(ready[i].data.u64 & 0xFFFFFFFF);
    Lingering* l = nullptr;
    {
      std::lock_guard lock(mutex_);
      const auto found = sockets_.find(fd);
      if (found != sockets_.end() && found->second.serial == ready[i].data.u64 >> 32) l = &found->second;
    }
    if (l == nullptr || !Finished(*l)) continue;
    std::lock_guard lock(mutex_);
    done.push_back(sockets_.extract(fd));
  }
  {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    while (!limits_.empty() && limits_.front().until <= now) {
      const auto found = sockets_.find(limits_.front().fd);
      if (found != sockets_.end() && found->second.serial == limits_.front().serial) {
        done.push_back(sockets_.extract(found));
      }
      limits_.pop_front();
    }
  }
  done.clear();  // closes them; a closed socket leaves the epoll set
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
  // Most sockets close before their time: their limits are dropped here, so that they wake nobody.
  while (!limits_.empty()) {
    const auto found = sockets_.find(limits_.front().fd);
    if (found != sockets_.end() && found->second.serial == limits_.front().serial) return limits_.front().until;
    limits_.pop_front();
  }
  return kNoDeadline;
}

}  // namespace vorlane
