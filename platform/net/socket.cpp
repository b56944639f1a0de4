/*
 * Wraps POSIX socket calls so that non-blocking descriptors behave like blocking ones with a
 * deadline. The accept, stream and receive functions share one pattern: try the call, repeat it on
 * EINTR, and on EAGAIN sleep in WaitFor until poll reports readiness, then try again. The
 * functions that open a socket build it in a local Socket and move it to the caller's only on
 * success, so a failure closes the descriptor and leaves the output untouched.
 */
#include "platform/net/socket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <utility>
#include <cerrno>
#include <vector>

#include "platform/net/socket_errors.h"

namespace vorlane {
namespace {

sockaddr_in ToSockaddr(Endpoint e) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = e.address;
  // Only the port changes byte order here; the address is already kept in network order.
  a.sin_port = htons(e.port);
  return a;
}

Endpoint FromSockaddr(const sockaddr_in& a) { return {a.sin_addr.s_addr, ntohs(a.sin_port)}; }

// Waits until the socket is ready for `events` or the deadline passes: 0 or wsa::kTimedOut.
// Errors and hang-ups count as ready, so that the following call reports them.
int32_t WaitFor(int fd, short events, Deadline deadline) {
  for (;;) {
    int timeoutMs = -1;
    if (deadline != kNoDeadline) {
      const auto left = deadline - std::chrono::steady_clock::now();
      // Rounding up matters: 0.4 ms left becomes 1 ms, where 0 would make the loop spin until the
      // deadline. The clamp turns a passed deadline into 0, a single check, and splits waits
      // longer than 1 << 30 ms into several rounds.
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
      timeoutMs = static_cast<int>(std::clamp<int64_t>(ms, 0, 1 << 30));
    }
    pollfd p{fd, events, 0};
    const int n = poll(&p, 1, timeoutMs);
    if (n > 0) return 0;
    if (n == 0) {
      // The timeout may have been the clamped one, so the clock decides whether the deadline has
      // really passed.
      if (std::chrono::steady_clock::now() >= deadline) return wsa::kTimedOut;
      continue;
    }
    // After a signal the loop works out the remaining time afresh, so interruptions do not
    // lengthen the wait.
    if (errno != EINTR) return LastSocketError();
  }
}

int32_t NewSocket(int type, Socket& out) {
  // Setting the flags at creation leaves no moment in which another thread's fork and exec could
  // inherit the descriptor.
  const int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return LastSocketError();
  out = Socket(fd);
  return 0;
}

int32_t Bind(const Socket& s, Endpoint at) {
  const sockaddr_in a = ToSockaddr(at);
  if (::bind(s.Fd(), reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return LastSocketError();
  return 0;
}

}  // namespace

Deadline DeadlineAfter(std::chrono::milliseconds after) {
  const auto now = std::chrono::steady_clock::now();
  if (after >= kNoDeadline - now) return kNoDeadline;
  return now + after;
}

int32_t ListenTcp(Endpoint at, int backlog, Socket& listener) {
  Socket s;
  if (int32_t e = NewSocket(SOCK_STREAM, s)) return e;
  const int on = 1;
  // This has to precede bind, which is when the option is consulted; a port with old connections
  // in TIME_WAIT can then be bound again.
  setsockopt(s.Fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (int32_t e = Bind(s, at)) return e;
  if (::listen(s.Fd(), backlog) != 0) return LastSocketError();
  listener = std::move(s);
  return 0;
}

// Accepts first and waits afterwards, so a connection already queued is returned even when the
// deadline has passed. Readiness is only a hint: another thread may take the connection first, and
// the loop then waits again under the same deadline.
int32_t AcceptTcp(const Socket& listener, Deadline deadline, Socket& connection, Endpoint& peer) {
  for (;;) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    // The flags are passed again because on Linux an accepted socket does not inherit them from
    // the listener.
    const int fd = ::accept4(listener.Fd(), reinterpret_cast<sockaddr*>(&a), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      connection = Socket(fd);
      peer = FromSockaddr(a);
      return 0;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return LastSocketError();
    // Without this test, repeated readiness reports followed by empty accepts could carry the loop
    // past the deadline.
    if (std::chrono::steady_clock::now() >= deadline) return wsa::kTimedOut;
    if (int32_t e = WaitFor(listener.Fd(), POLLIN, deadline)) return e;
  }
}

int32_t StartConnectTcp(Endpoint to, Socket& connection) {
  Socket s;
  if (int32_t e = NewSocket(SOCK_STREAM, s)) return e;
  const sockaddr_in a = ToSockaddr(to);
  // EINPROGRESS is the normal answer of a non-blocking connect, and after EINTR the attempt also
  // continues in the background. WaitConnected collects the outcome in both cases.
  if (::connect(s.Fd(), reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS &&
      errno != EINTR) {
    return LastSocketError();
  }
  connection = std::move(s);
  return 0;
}

int32_t WaitConnected(const Socket& connection, Deadline deadline) {
  if (int32_t e = WaitFor(connection.Fd(), POLLOUT, deadline)) return e;
  int error = 0;
  socklen_t len = sizeof error;
  // Writability only marks the end of the attempt, so SO_ERROR must tell success from failure: 0
  // means connected, and ECONNREFUSED comes back as wsa::kConnectionRefused. Reading the option
  // also clears it.
  if (getsockopt(connection.Fd(), SOL_SOCKET, SO_ERROR, &error, &len) != 0) return LastSocketError();
  return error != 0 ? SocketErrorFromErrno(error) : 0;
}

int32_t ConnectTcp(Endpoint to, Deadline deadline, Socket& connection) {
  Socket s;
  if (int32_t e = StartConnectTcp(to, s)) return e;
  if (int32_t e = WaitConnected(s, deadline)) return e;
  connection = std::move(s);
  return 0;
}

int32_t OpenUdp(Endpoint at, Socket& socket) {
  Socket s;
  if (int32_t e = NewSocket(SOCK_DGRAM, s)) return e;
  if (int32_t e = Bind(s, at)) return e;
  socket = std::move(s);
  return 0;
}

int32_t LocalEndpoint(const Socket& socket, Endpoint& local) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (getsockname(socket.Fd(), reinterpret_cast<sockaddr*>(&a), &len) != 0) return LastSocketError();
  local = FromSockaddr(a);
  return 0;
}

int32_t PeerEndpoint(const Socket& socket, Endpoint& peer) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (getpeername(socket.Fd(), reinterpret_cast<sockaddr*>(&a), &len) != 0) return LastSocketError();
  peer = FromSockaddr(a);
  return 0;
}

bool PeerHasClosed(const Socket& socket) {
  if (!socket.IsOpen()) return true;
  // POLLRDHUP must be requested to be reported, while POLLHUP and POLLERR arrive regardless. The
  // zero timeout below makes the answer a snapshot of this moment.
  pollfd p{socket.Fd(), POLLRDHUP, 0};
  for (;;) {
    const int n = poll(&p, 1, 0);
    if (n >= 0) return n > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    // A poll failure is no evidence that the peer closed, so the answer is false.
    if (errno != EINTR) return false;
  }
}

int32_t SetNoDelay(const Socket& socket) {
  const int on = 1;
  if (setsockopt(socket.Fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) return LastSocketError();
  return 0;
}

// Keeps a cursor (piece, offset) at the first unsent byte and rebuilds the iovec list from it
// before each call, because sendmsg may stop in the middle of a piece. The deadline covers the
// whole transfer but is consulted only when the socket has no room. After an error the caller does
// not learn how many bytes went out.
int32_t SendAll(const Socket& socket, std::span<const ByteView> pieces, Deadline deadline, size_t maxPerCall) {
  // A limit of 0 would leave the budget empty, and the loop would send nothing forever.
  maxPerCall = std::max<size_t>(maxPerCall, 1);
  size_t piece = 0;
  size_t offset = 0;  // into pieces[piece]
  std::vector<iovec> iov;
  for (;;) {
    // Steps over finished and empty pieces, so that reaching the end means everything was sent.
    while (piece < pieces.size() && offset == pieces[piece].size()) {
      ++piece;
      offset = 0;
    }
    if (piece == pieces.size()) return 0;
    // Gather up to maxPerCall bytes from the current position on.
    iov.clear();
    size_t budget = maxPerCall;
    // The system refuses more than IOV_MAX entries in one call; the remaining pieces wait for the
    // next round. Only the first piece starts at the offset, the others at 0.
    for (size_t p = piece, o = offset; p < pieces.size() && budget > 0 && iov.size() < IOV_MAX; ++p, o = 0) {
      const size_t take = std::min(pieces[p].size() - o, budget);
      if (take == 0) continue;
      // iovec has no const form; sendmsg only reads the bytes.
      iov.push_back({const_cast<uint8_t*>(pieces[p].data() + o), take});
      budget -= take;
    }
    msghdr msg{};
    msg.msg_iov = iov.data();
    msg.msg_iovlen = iov.size();
    const ssize_t sent = ::sendmsg(socket.Fd(), &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return LastSocketError();
      if (int32_t e = WaitFor(socket.Fd(), POLLOUT, deadline)) return e;
      continue;
    }
    // Advance past what went out.
    size_t left = static_cast<size_t>(sent);
    // With pieces of 3 and 5 bytes and 4 bytes sent, the first pass takes 3 and moves to the
    // second piece, and the next takes 1, leaving the cursor at piece 1, offset 1.
    while (left > 0) {
      const size_t here = std::min(pieces[piece].size() - offset, left);
      offset += here;
      left -= here;
      if (offset == pieces[piece].size() && left > 0) {
        ++piece;
        offset = 0;
      }
    }
  }
}

// Uses the same cursor as SendAll, but the time limit restarts whenever bytes go out. A slow
// receiver may therefore take any total time, while one that accepts nothing for `stall` ends the
// call with wsa::kTimedOut.
int32_t SendAllWhileProgressing(const Socket& socket, std::span<const ByteView> pieces,
                                std::chrono::milliseconds stall) {
  constexpr size_t kBatch = 16;
  size_t piece = 0;
  size_t offset = 0;  // into pieces[piece]
  Deadline deadline = DeadlineAfter(stall);
  for (;;) {
    while (piece < pieces.size() && offset == pieces[piece].size()) {
      ++piece;
      offset = 0;
    }
    if (piece == pieces.size()) return 0;
    // Left uninitialised, since sendmsg reads only the first `count` entries. Having a fixed size,
    // it needs no heap allocation; pieces beyond it go in later rounds.
    std::array<iovec, kBatch> iov;
    size_t count = 0;
    for (size_t p = piece, o = offset; p < pieces.size() && count < kBatch; ++p, o = 0) {
      if (pieces[p].size() > o) iov[count++] = {const_cast<uint8_t*>(pieces[p].data() + o), pieces[p].size() - o};
    }
    msghdr msg{};
    msg.msg_iov = iov.data();
    msg.msg_iovlen = count;
    const ssize_t sent = ::sendmsg(socket.Fd(), &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return LastSocketError();
      if (int32_t e = WaitFor(socket.Fd(), POLLOUT, deadline)) return e;
      continue;
    }
    if (sent > 0) deadline = DeadlineAfter(stall);
    for (size_t left = static_cast<size_t>(sent); left > 0;) {
      const size_t here = std::min(pieces[piece].size() - offset, left);
      offset += here;
      left -= here;
      if (offset == pieces[piece].size() && left > 0) {
        ++piece;
        offset = 0;
      }
    }
  }
}

int32_t SendAll(const Socket& socket, ByteView bytes, Deadline deadline) {
  return SendAll(socket, std::span<const ByteView>(&bytes, 1), deadline);
}

SendResult SendSome(const Socket& socket, ByteView bytes, Deadline deadline) {
  for (;;) {
    const ssize_t n = ::send(socket.Fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // A partial send is a success, so the caller must continue from the returned count.
    if (n >= 0) return {static_cast<size_t>(n), 0};
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return {0, LastSocketError()};
    if (int32_t e = WaitFor(socket.Fd(), POLLOUT, deadline)) return {0, e};
  }
}

ReceiveResult ReceiveSome(const Socket& socket, std::span<uint8_t> into, Deadline deadline) {
  for (;;) {
    const ssize_t n = ::recv(socket.Fd(), into.data(), into.size(), MSG_DONTWAIT);
    // Zero bytes without an error means the end of the stream, but an empty `into` can give the
    // same result, so Closed() is meaningful only for a buffer with room.
    if (n >= 0) return {static_cast<size_t>(n), 0};
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return {0, LastSocketError()};
    if (int32_t e = WaitFor(socket.Fd(), POLLIN, deadline)) return {0, e};
  }
}

int32_t ShutdownWrite(const Socket& socket) {
  if (::shutdown(socket.Fd(), SHUT_WR) != 0) return LastSocketError();
  return 0;
}

// Unlike closing, shutdown keeps the descriptor number reserved, so a thread still using it cannot
// end up on an unrelated file that received the same number.
void ShutdownBoth(const Socket& socket) {
  if (socket.IsOpen()) ::shutdown(socket.Fd(), SHUT_RDWR);
}

// Does not wait for room: a full send buffer returns wsa::kWouldBlock. A datagram is sent whole or
// not at all, so the count needs no check.
int32_t SendTo(const Socket& socket, Endpoint to, ByteView bytes) {
  const sockaddr_in a = ToSockaddr(to);
  for (;;) {
    const ssize_t n = ::sendto(socket.Fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT,
                               reinterpret_cast<const sockaddr*>(&a), sizeof a);
    if (n >= 0) return 0;
    if (errno != EINTR) return LastSocketError();
  }
}

ReceiveResult ReceiveFrom(const Socket& socket, std::span<uint8_t> into, Deadline deadline, Endpoint& from) {
  for (;;) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    // MSG_TRUNC makes recvfrom return the datagram's full length instead of the part copied: 1500
    // bytes arriving for a 1000-byte buffer give n = 1500, hence 1000 bytes and truncated set. An
    // empty datagram also gives 0 bytes without an error, so Closed() says nothing about the
    // sender here.
    const ssize_t n =
        ::recvfrom(socket.Fd(), into.data(), into.size(), MSG_DONTWAIT | MSG_TRUNC, reinterpret_cast<sockaddr*>(&a), &len);
    if (n >= 0) {
      from = FromSockaddr(a);
      const auto full = static_cast<size_t>(n);
      return {std::min(full, into.size()), 0, full > into.size()};
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return {0, LastSocketError()};
    if (int32_t e = WaitFor(socket.Fd(), POLLIN, deadline)) return {0, e};
  }
}

}  // namespace vorlane
