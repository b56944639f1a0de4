// Collects one request header as received: the bytes up to and including the first blank line
// (CR LF CR LF). A client that sends kMaxHeaderBytes without a blank line has those bytes taken
// whole. Bytes behind the blank line (a request body) are not part of the header. Nothing is
// decoded: percent escapes, "+" and bytes above 0x7F stay as they came.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/net/socket.h"

namespace vorlane {

class RequestReader {
 public:
  static constexpr size_t kMaxHeaderBytes = 10239;

  // Room for the next receive.
  std::span<uint8_t> Space() { return std::span(buffer_).subspan(received_); }
  // Takes `count` bytes received into Space(); true once the header is complete.
  // Only bytes not seen before are scanned.
  bool Received(size_t count);
  bool Complete() const { return headerLength_ > 0; }
  std::string Header() const;

  enum class Progress { Waiting, Complete, Ended };
  // Takes what has arrived without waiting: Complete once the header is, Ended when the peer
  // closed or a receive failed first, else Waiting.
  Progress ReadAvailable(const Socket& socket);

 private:
  std::array<uint8_t, kMaxHeaderBytes> buffer_;
  size_t received_ = 0;
  size_t headerLength_ = 0;
};

}  // namespace vorlane
