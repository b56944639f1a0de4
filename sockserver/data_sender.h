// Sends one block on a connection: its pieces in order, gathered into as few system calls as the
// socket allows. The send time-out bounds each wait for room, not the block, so a slow reader
// that keeps taking bytes is served to the end while one that takes nothing is given up.
#pragma once

#include <sys/uio.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/data/bytes.h"
#include "platform/net/socket.h"
#include "sockserver/web_server.h"

namespace vorlane {

class DataSender {
 public:
  DataSender(const Socket& socket, std::chrono::milliseconds timeout) : socket_(socket), timeout_(timeout) {}

  // 0 once every byte from `from` on went out, else the socket error.
  int32_t Send(const StreamBlock& block, size_t from = 0);
  int32_t Send(const Bytes& bytes, size_t from = 0);

  struct Attempt {
    size_t sent = 0;    // bytes of the block from its start
    int32_t error = 0;  // a socket error; a full socket is none
  };
  // One system call that never waits: what the socket takes of the block now.
  Attempt SendWithoutWaiting(const StreamBlock& block);
  // `last`: the sending side is shut next, so the tail waits for it and the end of the data goes
  // out in the same segment.
  Attempt SendWithoutWaiting(const Bytes& bytes, bool last);

 private:
  Attempt SendOnce(std::span<iovec> iov, int flags = 0);

  const Socket& socket_;
  std::chrono::milliseconds timeout_;
};

}  // namespace vorlane
