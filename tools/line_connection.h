// The control connection of a line protocol (SMTP, FTP) over IPv4 TCP. Each wait (connecting, a
// reply, a write that makes no progress) is bounded on the injectable monotonic clock, checked
// between short socket waits, so a test clock that jumps ends a long wait at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/time/clock.h"
#include "platform/net/socket.h"
#include "tools/reply_reader.h"

namespace vorlane {

class LineConnection {
 public:
  explicit LineConnection(const Clock& clock) : clock_(clock) {}

  // Resolves the host and connects; false when that fails or does not finish within `limit`.
  // An open connection is closed first.
  bool Connect(const std::string& host, uint16_t port, std::chrono::milliseconds limit);

  // Writes the bytes, offering at most `pieceSize` to each socket write (no signal on a closed
  // peer). A socket failure, or `stallLimit` passing without a byte taken, raises ComError with
  // the socket error number and the system's text.
  void Write(std::string_view bytes, size_t pieceSize, std::chrono::milliseconds stallLimit);

  // The next complete reply. Nothing when none completes within `limit`, the peer has closed its
  // side, or the reply grew past the reader's bound. A failing socket raises as Write does.
  std::optional<ProtocolReply> ReadReply(std::chrono::milliseconds limit);

  bool IsOpen() const { return socket_.IsOpen(); }
  // Whether the server has closed the connection, seen by a read or waiting to be read.
  bool PeerClosed() const { return peerClosed_ || (socket_.IsOpen() && PeerHasClosed(socket_)); }
  // The addresses of this end and of the server; a socket error when not connected.
  int32_t LocalEndpoint(Endpoint& local) const { return vorlane::LocalEndpoint(socket_, local); }
  int32_t PeerEndpoint(Endpoint& peer) const { return vorlane::PeerEndpoint(socket_, peer); }
  void Close();

 private:
  const Clock& clock_;
  Socket socket_;
  ReplyReader reader_;
  bool peerClosed_ = false;
};

}  // namespace vorlane
