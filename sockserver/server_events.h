// How connection threads report to the server that owns them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/net/socket.h"

namespace vorlane {

class ServerEvents {
 public:
  // Raises Request; returns once the sinks have handled it, one request at a time server-wide.
  // Returns at once, without raising, when the server is stopping.
  virtual void OnRequest(const std::string& header, int32_t number) = 0;
  virtual void OnEndStream(int32_t number) = 0;
  virtual void OnError(int32_t code) = 0;
  // Takes a socket whose sending side is shut, to drop the client's unread input and close it.
  virtual void OnLinger(Socket socket) = 0;
  // The connection has finished its work; the server frees its slot.
  virtual void OnConnectionEnded(int32_t number) = 0;
  // The calling thread is about to wait (for a deferred reply, a slow client, a stream's parts):
  // when it watches the server's connections, another thread takes that over.
  virtual void OnWillWait() = 0;

 protected:
  ~ServerEvents() = default;
};

}  // namespace vorlane
