// The data connection of one FTP transfer: connected out to the server (passive) or accepted from
// it on a listener (active). Only the server's own address may connect to the listener; any other
// connection is closed. Every wait is bounded on the injectable monotonic clock, checked between
// short socket waits, and ends early when `stop` says so (the control connection has gone).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/data/bytes.h"
#include "platform/time/clock.h"
#include "platform/net/socket.h"

namespace vorlane {

class FtpDataConnection {
 public:
  using Stop = std::function<bool()>;
  using Limit = std::chrono::nanoseconds;

  // The most bytes offered to one write.
  static constexpr size_t kPieceSize = 32767;

  explicit FtpDataConnection(const Clock& clock) : clock_(clock) {}

  // Starts connecting to the server's data port; a failure shows in the waits.
  void StartConnect(Endpoint to);
  // Listens on a free port of the local address for a connection from `server`; 0 or the socket
  // error. `listening` receives the address and port.
  int32_t Listen(uint32_t localAddress, uint32_t server, Endpoint& listening);

  // Waits until the connection stands; false when it failed, `limit` passed or `stop` said so.
  bool WaitConnected(Limit limit, const Stop& stop);
  // Reads until the server ends the stream, waiting for the connection first. Ends as well when
  // nothing arrives for `idleLimit`, the connection fails, or `stop` says so.
  void ReceiveAll(Bytes& into, Limit idleLimit, const Stop& stop);
  // Writes the bytes in pieces of at most kPieceSize. Ends early when the server closes the
  // connection, when `stallLimit` passes without a byte taken, or when `stop` says so.
  void SendAll(std::span<const uint8_t> bytes, Limit stallLimit, const Stop& stop);

  void Close();

 private:
  enum class State { None, Connecting, Listening, Connected, Failed };

  // Moves a connection in progress on by at most one short socket wait.
  void Progress();

  const Clock& clock_;
  State state_ = State::None;
  Socket socket_;    // the connection, or the listener while listening
  uint32_t server_ = 0;
};

}  // namespace vorlane
