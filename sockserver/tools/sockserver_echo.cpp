// sockserver-echo: a socket web server that answers every request with its header exactly as
// received, and "/stream" with a multipart stream of numbered parts. Ends on SIGINT or SIGTERM.
//
//   sockserver-echo [--port 18080] [--address 127.0.0.1]
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "sockserver/vl_web_server.h"

namespace {

using vorlane::Bytes;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Keeps the number of the last part sent for each open stream. The server's threads add and remove
// streams while the feeder thread walks the map, so `mutex_` guards it.
class Echo : public vorlane::VLWebServerEvents {
 public:
  explicit Echo(vorlane::IVLWebServer& server) : server_(server) {}

  void Request(const std::string& header, int32_t socket) override {
    // The space or question mark ends the path, so "/streams" is echoed like any other request.
    if (header.starts_with("GET /stream ") || header.starts_with("GET /stream?")) {
      // The head is queued before the stream enters the map; the other way round, Feed could send
      // a part ahead of it.
      server_.SendStreamData(socket, {Shared(
          "HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=part\r\n\r\n")});
      std::lock_guard lock(mutex_);
      streams_[socket] = 0;
      return;
    }
    server_.SendByteData(socket, Text("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                      std::to_string(header.size()) + "\r\n\r\n" + header));
  }

  void EndStream(int32_t socket) override {
    std::lock_guard lock(mutex_);
    streams_.erase(socket);
  }

  // Sends the next numbered part to every stream that has room.
  void Feed() {
    std::lock_guard lock(mutex_);
    for (auto& [socket, count] : streams_) {
      // 0 means a full queue or a number the server no longer knows. Skipping leaves the count
      // alone: a stream at 4 that is passed over gets part 5 at a later turn.
      if (server_.BufferEmpty(socket) == 0) continue;
      server_.SendStreamData(socket, {Shared("--part\r\nContent-Type: text/plain\r\n\r\npart " +
                                             std::to_string(++count) + "\r\n")});
    }
  }

 private:
  static vorlane::StreamPiece Shared(const std::string& text) { return std::make_shared<const Bytes>(Text(text)); }

  vorlane::IVLWebServer& server_;
  std::mutex mutex_;
  std::map<int32_t, int> streams_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string address = "127.0.0.1";
  int port = 18080;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--port") {
      port = std::atoi(argv[i + 1]);
    } else if (option == "--address") {
      address = argv[i + 1];
    } else {
      std::fprintf(stderr, "usage: sockserver-echo [--port N] [--address A]\n");
      return 2;
    }
  }
  // Signals are taken by sigwait below, not by the server's threads.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // Has to precede the server, whose constructor starts a thread: new threads inherit the mask,
  // and one without it could take the signal and end the process at once.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  vorlane::VLWebServer server;
  auto echo = std::make_shared<Echo>(server);
  server.Advise(echo);
  server.Listen(address, port);
  if (server.LastError() != 0) {
    std::fprintf(stderr, "sockserver-echo: cannot listen on %s:%d (error %d)\n", address.c_str(), port,
                 server.LastError());
    return 1;
  }
  std::printf("sockserver-echo listening on %s:%u\n", address.c_str(), server.ListeningPort());
  // Output to a pipe is buffered, and the program now waits for a signal; without the flush a
  // parent process would not see the line.
  std::fflush(stdout);

  std::mutex mutex;
  std::condition_variable stopped;
  bool stopping = false;
  // The wait gives false after each 500 ms, which sets the pace of the parts, and true once
  // `stopping` is set, which ends the loop.
  std::thread feeder([&] {
    std::unique_lock lock(mutex);
    while (!stopped.wait_for(lock, std::chrono::milliseconds(500), [&] { return stopping; })) echo->Feed();
  });
  int signal = 0;
  sigwait(&stop, &signal);
  {
    // Setting the flag under the mutex keeps it from slipping in between the feeder's check and
    // its sleep, where the notification would be lost.
    std::lock_guard lock(mutex);
    stopping = true;
  }
  stopped.notify_all();
  // Feed uses the server, so the feeder must be done before the server is destroyed on return.
  feeder.join();
  return 0;
}
