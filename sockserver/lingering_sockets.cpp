#include "sockserver/lingering_sockets.h"

#include <algorithm>

#include "platform/socket_errors.h"

namespace vorlane {

void LingeringSockets::Add(Socket socket, Deadline until) { sockets_.push_back({std::move(socket), until}); }

void LingeringSockets::AppendPollEntries(std::vector<pollfd>& entries) const {
  for (const auto& l : sockets_) entries.push_back({l.socket.Fd(), POLLIN, 0});
}

void LingeringSockets::Serve(std::span<const pollfd> entries) {
  const auto now = std::chrono::steady_clock::now();
  size_t kept = 0;
  for (size_t i = 0; i < sockets_.size(); ++i) {
    Lingering& l = sockets_[i];
    const bool ready = i < entries.size() && entries[i].revents != 0;
    if ((ready && Finished(l)) || now >= l.until) continue;  // closed as it goes
    if (kept != i) sockets_[kept] = std::move(l);
    ++kept;
  }
  sockets_.resize(kept);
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

Deadline LingeringSockets::Earliest() const {
  Deadline earliest = kNoDeadline;
  for (const auto& l : sockets_) earliest = std::min(earliest, l.until);
  return earliest;
}

}  // namespace vorlane
