// The socket web server's interface: a TCP server that reads each request header, hands it to its
// event sinks, and sends one reply or a stream of parts. Connections are named by numbers that one
// server hands out from 1 upwards, never by operating-system sockets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/bytes.h"

namespace vorlane {

// Failure numbers of the server's members, as COM reports them.
namespace hresult {
inline constexpr long kInvalidArgument = static_cast<int32_t>(0x80070057u);
inline constexpr long kPointer = static_cast<int32_t>(0x80004003u);
inline constexpr long kNoConnection = static_cast<int32_t>(0x80040200u);
}  // namespace hresult

// One stream part: pieces sent in order. Pieces are shared and never changed, so one picture can
// go out to every stream without a copy.
using StreamPiece = std::shared_ptr<const Bytes>;
using StreamBlock = std::vector<StreamPiece>;

// Event sink. Events arrive on connection threads; Request is delivered to one connection at a
// time for the whole server. A sink that throws does not stop delivery to the others.
class VLWebServerEvents {
 public:
  virtual ~VLWebServerEvents() = default;
  // header: the request line and header lines exactly as received, up to and including the
  // blank line. Answer with SendByteData or SendStreamData (or DeferReply) before returning.
  virtual void Request(const std::string& /*header*/, int32_t /*socket*/) {}
  // Declared for compatibility; never raised.
  virtual void Error(int32_t /*errorCode*/) {}
  // A stream connection ended: no part for the idle time, a failed send, or the client left.
  virtual void EndStream(int32_t /*socket*/) {}
};

class IVLWebServer {
 public:
  virtual ~IVLWebServer() = default;

  // Listens on a dotted IPv4 address and the low 16 bits of `port`; the outcome is in LastError.
  // While listening, a further Listen keeps the first listener.
  virtual void Listen(const std::string& address, int32_t port) = 0;
  // Accepted and without effect.
  virtual void SendData(int32_t socket, const std::string& output) = 0;
  // Closes the listener; accepted connections go on.
  virtual void Disconnect() = 0;
  // "%d.%d.%d.%d", or "Bad Address" for an unknown number.
  virtual std::string ClientAddress(int32_t socket) = 0;
  // 0 after a Listen that left the server listening, else the socket error number.
  virtual int32_t LastError() = 0;
  // Index 0 reads 100 and takes any value without effect; other indexes raise kInvalidArgument.
  virtual uint32_t Parameter(int32_t index) = 0;
  virtual void Parameter(int32_t index, uint32_t value) = 0;
  // Closes the listener for good: a later Listen fails with 10058.
  virtual void Shutdown() = 0;
  // The single reply of a connection; only the first one counts.
  virtual void SendByteData(int32_t socket, Bytes data) = 0;
  virtual int16_t Connections() = 0;
  // Makes the connection a stream and queues the block as its next part; at most two parts wait,
  // a third replaces the newer waiting one.
  virtual void SendStreamData(int32_t socket, StreamBlock data) = 0;
  // 1 while fewer than two parts wait; 0 when two do or the number is unknown.
  virtual int32_t BufferEmpty(int32_t socket) = 0;
  // Accepted and without effect.
  virtual void CloseStream(int32_t socket) = 0;
  // -1 while the connection's thread runs, else 0.
  virtual int16_t SocketStatus(int32_t socket) = 0;
  // Called during Request: the connection then waits, after the handler has returned, for a later
  // SendByteData or SendStreamData, up to the deferred-reply limit, and closes with nothing sent
  // when none comes.
  virtual void DeferReply(int32_t socket) = 0;

  // Event sinks: Advise returns a cookie for Unadvise. A null sink raises kPointer, an unknown
  // cookie kNoConnection.
  virtual int32_t Advise(std::shared_ptr<VLWebServerEvents> sink) = 0;
  virtual void Unadvise(int32_t cookie) = 0;
};

// Registers "VLWebServer.VLWebServer" and "VLWebServer.VLWebServer.1" in the object registry.
void RegisterWebServer();

}  // namespace vorlane
