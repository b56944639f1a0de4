// TCP and UDP sockets over POSIX. Every descriptor is close-on-exec and non-blocking, every wait
// ends at a monotonic deadline, and sends never raise SIGPIPE. Results are 0 or a socket error
// number (platform/net/socket_errors.h); a deadline that passes gives wsa::kTimedOut.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "platform/files/unique_fd.h"

namespace vorlane {

using Deadline = std::chrono::steady_clock::time_point;
inline constexpr Deadline kNoDeadline = Deadline::max();

// Now plus `after`, or kNoDeadline when that would not fit.
Deadline DeadlineAfter(std::chrono::milliseconds after);

using ByteView = std::span<const uint8_t>;

// An IPv4 address in network byte order and a port.
struct Endpoint {
  uint32_t address = 0;
  uint16_t port = 0;
};

// Owns one socket descriptor and closes it exactly once.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}

  int Fd() const { return fd_.Get(); }
  bool IsOpen() const { return fd_.Valid(); }
  int Release() { return fd_.Release(); }
  void Close() { fd_.Reset(); }

 private:
  UniqueFd fd_;
};

// A TCP listener on `at` (SO_REUSEADDR); port 0 takes a free port, read back by LocalEndpoint.
int32_t ListenTcp(Endpoint at, int backlog, Socket& listener);

// The next waiting connection; waits until the deadline (a past deadline does not wait).
int32_t AcceptTcp(const Socket& listener, Deadline deadline, Socket& connection, Endpoint& peer);

// A TCP connection to `to`, given up at the deadline.
int32_t ConnectTcp(Endpoint to, Deadline deadline, Socket& connection);

// Starts a TCP connection to `to` without waiting: 0 when the socket is made (connected or still
// connecting; WaitConnected tells), else the error.
int32_t StartConnectTcp(Endpoint to, Socket& connection);
// Waits until a started connection stands (0), fails (its error) or the deadline passes.
int32_t WaitConnected(const Socket& connection, Deadline deadline);

// A UDP socket bound to `at`; port 0 takes a free port.
int32_t OpenUdp(Endpoint at, Socket& socket);

int32_t LocalEndpoint(const Socket& socket, Endpoint& local);
// The address and port of the other end of a connection.
int32_t PeerEndpoint(const Socket& socket, Endpoint& peer);

// Whether the peer has closed its sending side (or the connection failed), without reading:
// bytes it sent before closing stay to be received.
bool PeerHasClosed(const Socket& socket);

int32_t SetNoDelay(const Socket& socket);

// Sends every byte of the pieces, in order, each system call carrying at most `maxPerCall` bytes.
int32_t SendAll(const Socket& socket, std::span<const ByteView> pieces, Deadline deadline,
                size_t maxPerCall = std::numeric_limits<size_t>::max());
int32_t SendAll(const Socket& socket, ByteView bytes, Deadline deadline);
// Sends every byte of the pieces, in order, each system call carrying what the socket takes;
// fails only when no byte goes out for `stall`.
int32_t SendAllWhileProgressing(const Socket& socket, std::span<const ByteView> pieces,
                                std::chrono::milliseconds stall);

struct SendResult {
  size_t bytes = 0;
  int32_t error = 0;
};

// What the socket takes of the bytes in one system call, waiting until the deadline for room;
// no bytes with wsa::kTimedOut when none was made.
SendResult SendSome(const Socket& socket, ByteView bytes, Deadline deadline);

struct ReceiveResult {
  size_t bytes = 0;
  int32_t error = 0;
  bool truncated = false;  // ReceiveFrom: the datagram was longer than the buffer (bytes holds its start)
  bool Closed() const { return bytes == 0 && error == 0; }  // the peer closed its side
};

// What has arrived, at most into.size() bytes, waiting for the first byte until the deadline.
ReceiveResult ReceiveSome(const Socket& socket, std::span<uint8_t> into, Deadline deadline);

// Ends the sending side: the peer reads the end of the stream once everything sent has arrived.
int32_t ShutdownWrite(const Socket& socket);

// Ends both sides; a thread waiting on the socket wakes and fails. Safe while another thread
// uses the socket, as long as the descriptor is still open.
void ShutdownBoth(const Socket& socket);

int32_t SendTo(const Socket& socket, Endpoint to, ByteView bytes);
// One datagram and its sender; a datagram longer than `into` is cut and marked truncated.
ReceiveResult ReceiveFrom(const Socket& socket, std::span<uint8_t> into, Deadline deadline, Endpoint& from);

}  // namespace vorlane
