/*
 * Carries events from the socket server's connection threads to sinks on the poster's thread, and
 * hands the other calls straight to the socket server. Relay turns each event into a function,
 * posts it and blocks the connection thread until the sinks have run or the bridge closes. One
 * mutex guards the sinks, the closed flag and the handled flag of each call. Posted functions
 * share ownership of Relay, so they may still run after the HTTPServer is gone.
 */
#include "tools/http_server.h"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/errors.h"
#include "platform/core/objects.h"
#include "sockserver/vl_web_server.h"

namespace vorlane {

// Receives the socket server's events on its threads and runs the sinks through the poster.
class HTTPServer::Relay final : public VLWebServerEvents, public std::enable_shared_from_this<Relay> {
 public:
  explicit Relay(Poster poster) : poster_(std::move(poster)) {}

  void Request(const std::string& header, int32_t socket) override {
    // The header is captured by value because Close can end the wait, and with it the caller's
    // string, before the posted function runs.
    Deliver([header, socket](HTTPServerEvents& sink) { sink.Request(header, socket); });
  }
  void Error(int32_t errorCode) override {
    Deliver([errorCode](HTTPServerEvents& sink) { sink.Error(errorCode); });
  }
  void EndStream(int32_t socket) override {
    Deliver([socket](HTTPServerEvents& sink) { sink.EndStream(socket); });
  }

  int32_t Advise(std::shared_ptr<HTTPServerEvents> sink) {
    if (!sink) RaiseError(hresult::kPointer, "Invalid pointer");
    std::lock_guard lock(mutex_);
    // Cookies count up from 1 and do not depend on the position in the list, so removing one sink
    // leaves the cookies of the others valid.
    sinks_.emplace_back(++lastCookie_, std::move(sink));
    return lastCookie_;
  }
  void Unadvise(int32_t cookie) {
    std::lock_guard lock(mutex_);
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
      if (it->first == cookie) {
        sinks_.erase(it);
        return;
      }
    }
    RaiseError(hresult::kNoConnection, "Not connected");
  }

  // Ends every wait and turns calls still queued into no-ops; the sinks go.
  void Close() {
    // Declared outside the locked block so that the sinks are released after the mutex is free; a
    // sink's destructor may then call back into the bridge.
    std::vector<std::pair<int32_t, std::shared_ptr<HTTPServerEvents>>> sinks;
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      sinks.swap(sinks_);
    }
    handled_.notify_all();
  }

 private:
  using Event = std::function<void(HTTPServerEvents&)>;
  struct Call {
    bool handled = false;
  };

  // On a connection thread: posts the event and waits until it has run or the bridge closes.
  void Deliver(Event event) {
    // Shared with the posted function, since after Close this method can return while that
    // function is still queued and holds a reference to the flag.
    auto call = std::make_shared<Call>();
    {
      std::lock_guard lock(mutex_);
      if (closed_) return;
    }
    // Posted with the mutex released: a poster that ran the function at once would enter Run,
    // which locks the same mutex.
    poster_([self = shared_from_this(), call, event = std::move(event)] { self->Run(*call, event); });
    std::unique_lock lock(mutex_);
    // The condition also covers a Run that finished before this wait began. All connection threads
    // share one condition variable, so each checks the flag of its own call.
    handled_.wait(lock, [&] { return call->handled || closed_; });
  }

  // On the poster's thread.
  void Run(Call& call, const Event& event) {
    std::vector<std::shared_ptr<HTTPServerEvents>> sinks;
    {
      std::lock_guard lock(mutex_);
      // The handled flag can stay false here, because closed_ already releases the waiting thread.
      if (closed_) return;
      // The handlers run on this copy without the lock, so they can call Advise or Unadvise. A
      // sink removed after the copy still gets this event and stays alive until it has.
      for (const auto& entry : sinks_) sinks.push_back(entry.second);
    }
    for (const auto& sink : sinks) {
      try {
        event(*sink);
      } catch (...) {
        // A failing handler is ignored by the socket server's event call.
      }
    }
    {
      // Setting the flag under the mutex keeps the change from falling between a waiter's check
      // and its sleep, where the notification would be lost.
      std::lock_guard lock(mutex_);
      call.handled = true;
    }
    handled_.notify_all();
  }

  const Poster poster_;
  std::mutex mutex_;
  std::condition_variable handled_;
  bool closed_ = false;
  std::vector<std::pair<int32_t, std::shared_ptr<HTTPServerEvents>>> sinks_;
  int32_t lastCookie_ = 0;
};

HTTPServer::HTTPServer(Poster poster, WebServerOptions options)
    : relay_(std::make_shared<Relay>(std::move(poster))), server_(std::make_unique<VLWebServer>(options)) {
  // The relay is the sink given to the socket server; sinks passed to HTTPServer::Advise are kept
  // in the relay instead.
  server_->Advise(relay_);
}

HTTPServer::~HTTPServer() {
  // Must come before the reset: a connection thread may be waiting for a handler that only this
  // thread could run, and Close lets it go.
  relay_->Close();
  server_.reset();
}

std::string HTTPServer::ClientAddress(int32_t socket) { return server_->ClientAddress(socket); }
int16_t HTTPServer::Connections() { return server_->Connections(); }
void HTTPServer::Disconnect() { server_->Disconnect(); }
int32_t HTTPServer::LastError() { return server_->LastError(); }
void HTTPServer::Listen(const std::string& address, int32_t port) { server_->Listen(address, port); }
void HTTPServer::Parameter(int32_t index, uint32_t value) { server_->Parameter(index, value); }
uint32_t HTTPServer::Parameter(int32_t index) { return server_->Parameter(index); }
void HTTPServer::SendByteData(int32_t socket, Bytes data) { server_->SendByteData(socket, std::move(data)); }
void HTTPServer::SendData(int32_t socket, const std::string& output) { server_->SendData(socket, output); }
void HTTPServer::Shutdown() { server_->Shutdown(); }
int32_t HTTPServer::BufferEmpty(int32_t socket) { return server_->BufferEmpty(socket); }
void HTTPServer::SendStreamData(int32_t socket, StreamBlock data) { server_->SendStreamData(socket, std::move(data)); }
int16_t HTTPServer::SocketStatus(int32_t socket) { return server_->SocketStatus(socket); }
void HTTPServer::DeferReply(int32_t socket) { server_->DeferReply(socket); }
int64_t HTTPServer::EndedConnections() { return server_->EndedConnections(); }
int32_t HTTPServer::Advise(std::shared_ptr<HTTPServerEvents> sink) { return relay_->Advise(std::move(sink)); }
void HTTPServer::Unadvise(int32_t cookie) { relay_->Unadvise(cookie); }
uint16_t HTTPServer::ListeningPort() { return server_->ListeningPort(); }

void RegisterHTTPServer(Poster poster) {
  Register<IHTTPServer>("VorlaneTools.HTTPServer", Factory<IHTTPServer>([poster = std::move(poster)] {
                          // Each object made gets its own copy of the poster, and with it its own
                          // relay and socket server.
                          return std::make_unique<HTTPServer>(poster);
                        }));
}

}  // namespace vorlane
