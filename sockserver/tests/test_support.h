// Helpers of the socket server tests: a recording event sink, a plain TCP client on 127.0.0.1,
// a server fixture listening on a free loopback port, and process thread and descriptor counts.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/socket.h"
#include "platform/time/clock.h"
#include "sockserver/vl_web_server.h"

namespace vorlane::test {

// Waits until `done` holds, checking every millisecond; false after `limit`. A safety net against
// hanging, never a measured time.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));

// Moves the clock on by `step` and has the server look at it again, until `done` holds; false
// after the WaitUntil safety net. Time-outs on a clock moved by hand end without waiting them out.
bool MoveClockUntil(FakeClock& clock, VLWebServer& server, std::chrono::milliseconds step,
                    const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));

// Entries of /proc/self/task and /proc/self/fd.
size_t ThreadCount();
size_t DescriptorCount();

struct RequestSeen {
  std::string header;
  int32_t socket;
};

// Records the events. The handler runs inside Request, after the request is recorded; setting it
// orders everything the test did before it ahead of the handler's runs.
class Recorder : public VLWebServerEvents {
 public:
  using Handler = std::function<void(const std::string& header, int32_t socket)>;
  void SetHandler(Handler handler);

  void Request(const std::string& header, int32_t socket) override;
  void EndStream(int32_t socket) override;

  std::vector<RequestSeen> Requests();
  std::vector<int32_t> EndStreams();
  // Waits (with the WaitUntil safety net) for `count` requests or end-of-stream events.
  bool WaitForRequests(size_t count);
  bool WaitForEndStreams(size_t count);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<RequestSeen> requests_;
  std::vector<int32_t> endStreams_;
  Handler handler_;
};

class Client {
 public:
  // Connects to 127.0.0.1:port.
  explicit Client(uint16_t port);
  bool Connected() const { return socket.IsOpen(); }
  // 0 or the socket error.
  int32_t Send(std::string_view bytes);
  // Everything until the server closes (or resets) the connection.
  std::string ReadAll();
  // Appends what has arrived, without waiting; true once the server has closed (or reset) the
  // connection.
  bool TakeArrived(std::string& got);
  // Up to `count` bytes, fewer when the server closes first.
  std::string Read(size_t count);
  void ShutdownWrite();

  Socket socket;
};

// One request on a fresh connection; the whole answer.
std::string Exchange(uint16_t port, std::string_view request);

constexpr std::string_view kSimpleRequest = "GET / HTTP/1.0\r\nHost: test\r\n\r\n";

// A server with a recording sink, listening on a free loopback port.
struct ServerFixture {
  explicit ServerFixture(WebServerOptions options = {});
  ~ServerFixture();

  // Optional rather than a pointer: reset() ends the object before it marks it gone, so handlers
  // that reach the server through the fixture never race with its end.
  std::optional<VLWebServer> server;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  uint16_t port = 0;
};

// Runs curl with the arguments and returns what it wrote to standard output; files it needs are
// made in a temporary folder of its own, removed afterwards.
struct CurlResult {
  int exitCode = -1;
  std::string output;
};
CurlResult Curl(std::vector<std::string> arguments, const std::string& uploadBody = {});

// The bytes of a text, copied whole (large test payloads stay quick under the thread sanitizer).
Bytes BytesOf(std::string_view text);
// Makes the fixture's server answer every request with "ok".
void AnswerOk(ServerFixture& f);

StreamBlock Block(std::string_view text);
StreamBlock Block(std::shared_ptr<const Bytes> bytes);

}  // namespace vorlane::test
