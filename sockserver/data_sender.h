// Sends one block on a connection: its pieces in order, gathered into as few system calls as the
// socket allows. The send time-out bounds each wait for room, not the block, so a slow reader
// that keeps taking bytes is served to the end while one that takes nothing is given up.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/bytes.h"
#include "platform/socket.h"
#include "sockserver/web_server.h"

namespace vorlane {

class DataSender {
 public:
  DataSender(const Socket& socket, std::chrono::milliseconds timeout) : socket_(socket), timeout_(timeout) {}

  // 0 once every byte went out, else the socket error.
  int32_t Send(const StreamBlock& block);
  int32_t Send(const Bytes& bytes);

 private:
  const Socket& socket_;
  std::chrono::milliseconds timeout_;
};

}  // namespace vorlane
