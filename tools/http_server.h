// HTTPServer: the bridge that hosts one socket web server for the program. It forwards the
// server's members and re-raises its events on the thread of the bridge's client: each event is
// handed to a poster that runs it there, and the connection thread waits until the handlers have
// returned. Releasing the bridge first ends every such wait, so the client's thread never waits
// for a thread that waits for it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/data/bytes.h"
#include "sockserver/server_options.h"
#include "sockserver/web_server.h"

namespace vorlane {

// Runs a function later on the client's thread (the program queues it to its user-interface
// thread). It may be called from any thread.
using Poster = std::function<void(std::function<void()>)>;

// Event sink of the bridge; called on the poster's thread. A sink that throws does not stop
// delivery to the others.
class HTTPServerEvents {
 public:
  virtual ~HTTPServerEvents() = default;
  virtual void Request(const std::string& /*header*/, int32_t /*socket*/) {}
  virtual void Error(int32_t /*errorCode*/) {}
  virtual void EndStream(int32_t /*socket*/) {}
};

// The members mean what they mean on the socket server.
class IHTTPServer {
 public:
  virtual ~IHTTPServer() = default;
  virtual std::string ClientAddress(int32_t socket) = 0;
  virtual int16_t Connections() = 0;
  virtual void Disconnect() = 0;
  virtual int32_t LastError() = 0;
  virtual void Listen(const std::string& address, int32_t port) = 0;
  virtual void Parameter(int32_t index, uint32_t value) = 0;
  virtual uint32_t Parameter(int32_t index) = 0;
  virtual void SendByteData(int32_t socket, Bytes data) = 0;
  virtual void SendData(int32_t socket, const std::string& output) = 0;
  virtual void Shutdown() = 0;
  virtual int32_t BufferEmpty(int32_t socket) = 0;
  virtual void SendStreamData(int32_t socket, StreamBlock data) = 0;
  virtual int16_t SocketStatus(int32_t socket) = 0;
  virtual void DeferReply(int32_t socket) = 0;
  // Connections ended since the server was made, or -1 when not known. While it stays the same,
  // SocketStatus of a running connection stays -1, so a caller need not ask again.
  virtual int64_t EndedConnections() { return -1; }

  // A null sink raises kPointer, an unknown cookie kNoConnection.
  virtual int32_t Advise(std::shared_ptr<HTTPServerEvents> sink) = 0;
  virtual void Unadvise(int32_t cookie) = 0;
};

class HTTPServer final : public IHTTPServer {
 public:
  // Creates the socket server, listening nowhere. A socket server that cannot be made raises.
  explicit HTTPServer(Poster poster, WebServerOptions options = {});
  // Ends every wait for a handler (those connections close with nothing sent), then ends the
  // socket server with its connections. A call posted before and run after does nothing.
  ~HTTPServer() override;

  std::string ClientAddress(int32_t socket) override;
  int16_t Connections() override;
  void Disconnect() override;
  int32_t LastError() override;
  void Listen(const std::string& address, int32_t port) override;
  void Parameter(int32_t index, uint32_t value) override;
  uint32_t Parameter(int32_t index) override;
  void SendByteData(int32_t socket, Bytes data) override;
  void SendData(int32_t socket, const std::string& output) override;
  void Shutdown() override;
  int32_t BufferEmpty(int32_t socket) override;
  void SendStreamData(int32_t socket, StreamBlock data) override;
  int16_t SocketStatus(int32_t socket) override;
  void DeferReply(int32_t socket) override;
  int64_t EndedConnections() override;
  int32_t Advise(std::shared_ptr<HTTPServerEvents> sink) override;
  void Unadvise(int32_t cookie) override;

  // The bound port, 0 when not listening (Listen on port 0 takes a free one).
  uint16_t ListeningPort();

 private:
  class Relay;
  std::shared_ptr<Relay> relay_;
  std::unique_ptr<class VLWebServer> server_;
};

// Registers "VorlaneTools.HTTPServer"; its objects post events through `poster`.
void RegisterHTTPServer(Poster poster);

}  // namespace vorlane
