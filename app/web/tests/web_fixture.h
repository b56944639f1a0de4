// A web server with a recording bridge, settings and a log the test controls, a fixed clock and
// server name, and an optional 640 x 480 frame.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "app/web/web_front_end.h"
#include "platform/core/errors.h"

namespace vorlane::test {

// Records what the web server asks of the bridge.
class RecordingBridge final : public IHTTPServer {
 public:
  std::string ClientAddress(int32_t socket) override {
    const auto address = addresses.find(socket);
    return address != addresses.end() ? address->second : "127.0.0.1";
  }
  int16_t Connections() override { return 0; }
  void Disconnect() override { ++disconnects; }
  int32_t LastError() override { return listenError; }
  void Listen(const std::string& address, int32_t port) override { listens.push_back(address + ":" + std::to_string(port)); }
  void Parameter(int32_t, uint32_t) override {}
  uint32_t Parameter(int32_t) override { return 100; }
  void SendByteData(int32_t socket, Bytes data) override {
    if (failSends) RaiseError(hresult::kNoConnection, "Not connected");
    replies[socket] = std::move(data);
  }
  void SendData(int32_t, const std::string&) override {}
  void Shutdown() override { ++shutdowns; }
  int32_t BufferEmpty(int32_t) override { return bufferEmpty; }
  void SendStreamData(int32_t socket, StreamBlock data) override {
    if (failingStreams.contains(socket)) RaiseError(hresult::kNoConnection, "Not connected");
    streams[socket].push_back(std::move(data));
  }
  int16_t SocketStatus(int32_t socket) override {
    ++statusQueries;
    return goneSockets.contains(socket) ? 0 : -1;
  }
  int64_t EndedConnections() override { return endedConnections; }
  void DeferReply(int32_t socket) override { deferred.push_back(socket); }
  int32_t Advise(std::shared_ptr<HTTPServerEvents> s) override {
    sink = std::move(s);
    return 1;
  }
  void Unadvise(int32_t) override { sink.reset(); }

  int32_t listenError = 0;
  // The client address of a connection; 127.0.0.1 for those not listed.
  std::map<int32_t, std::string> addresses;
  bool failSends = false;
  // What BufferEmpty answers for every connection.
  int32_t bufferEmpty = 1;
  // Connections whose replies were deferred, in order.
  std::vector<int32_t> deferred;
  std::vector<std::string> listens;
  int disconnects = 0;
  int shutdowns = 0;
  std::map<int32_t, Bytes> replies;
  // Every block queued on each connection, in order.
  std::map<int32_t, std::vector<StreamBlock>> streams;
  std::set<int32_t> goneSockets;
  int statusQueries = 0;
  // What EndedConnections answers; -1: not known, so every stream is checked.
  int64_t endedConnections = -1;
  std::set<int32_t> failingStreams;
  std::shared_ptr<HTTPServerEvents> sink;
};

// Picture workers that make nothing until the test runs what was handed to them.
class ManualPictureWorkers final : public PictureWorkers {
 public:
  void Run(std::function<void()> make, std::function<void()> done) override {
    orders.emplace_back(std::move(make), std::move(done));
    ++handed;
  }
  // Makes every picture handed over so far and answers it.
  void RunAll() {
    auto now = std::move(orders);
    orders.clear();
    for (auto& [make, done] : now) {
      make();
      done();
    }
  }
  std::vector<std::pair<std::function<void()>, std::function<void()>>> orders;
  int handed = 0;
};

class WebServerFixture : public ::testing::Test {
 protected:
  WebServerFixture() {
    settings_.ServerHTTPEnabled = true;
    settings_.ServerHTTPAddress = "127.0.0.1";
    settings_.ServerHTTPPort = 8080;
    settings_.ServerHTTPViewAuthUsername = "user";
    settings_.ServerHTTPViewAuthPassword = "Pass word";
  }
  ~WebServerFixture() override { SetResponseClock(nullptr); }

  WebServerServices Services() {
    WebServerServices services;
    services.settings = &settings_;
    services.log = [this](const std::string& line) { log_.push_back(line); };
    services.makeBridge = [this] {
      auto made = std::make_unique<RecordingBridge>();
      bridge_ = made.get();
      bridge_->listenError = nextListenError_;
      return made;
    };
    services.frameRate = [this] { return frameRate_; };
    if (manualWorkers_) {
      services.makePictureWorkers = [this] {
        auto made = std::make_unique<ManualPictureWorkers>();
        workers_ = made.get();
        return made;
      };
    }
    services.clock = &clock_;
    // The client log's minute timer always ticks by hand; the held busy replies' timer exists only
    // when the test asks for it (without it busy replies are sent at once).
    services.makeTimer = [this](std::chrono::milliseconds interval) -> std::unique_ptr<EngineTimer> {
      auto made = std::make_unique<ManualEngineTimer>(interval);
      if (interval == ClientLog::kCheckInterval) {
        logTimer_ = made.get();
      } else {
        if (!manualTimer_) return nullptr;
        timer_ = made.get();
      }
      return made;
    };
    services.versionMajor = 3;
    services.versionMinor = 1;
    services.versionRevision = 250;
    return services;
  }

  // Starts a server on the recording bridge.
  WebFrontEnd& Started(WebServerParts parts = {}) {
    server_ = std::make_unique<WebFrontEnd>(Services(), parts);
    // Before the server starts: the frame becomes the server's picture without a tick.
    server_->SendMJPEGData(frame_, frameJpeg_);
    SetResponseClock(&clock_);
    EXPECT_TRUE(server_->StartServer());
    log_.clear();
    return *server_;
  }

  // A monitoring tick: a new frame handed to the server, as the engine hands its own.
  void SendFrame() {
    frameJpeg_.Invalidate();
    server_->SendMJPEGData(frame_, frameJpeg_);
  }

  // The reply the request text got on the connection: the single reply, or the head of a stream.
  std::string Reply(const std::string& requestText, int32_t socket = 7) {
    bridge_->replies.erase(socket);
    bridge_->streams.erase(socket);
    bridge_->sink->Request(requestText, socket);
    const auto single = bridge_->replies.find(socket);
    if (single != bridge_->replies.end()) return std::string(AsText(single->second));
    const auto stream = bridge_->streams.find(socket);
    if (stream != bridge_->streams.end()) return Joined(stream->second.front());
    return "<none>";
  }
  std::string Get(const std::string& uri, const std::string& headers = "", int32_t socket = 7) {
    return Reply("GET " + uri + " HTTP/1.0\r\n" + headers + "\r\n", socket);
  }
  static std::string Joined(const StreamBlock& block) {
    std::string joined;
    for (const StreamPiece& piece : block) joined += AsText(*piece);
    return joined;
  }
  static std::string StatusLine(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }
  static int Status(const std::string& reply) {
    return reply.starts_with("HTTP/1.0 ") ? std::stoi(reply.substr(9, 3)) : -1;
  }
  static std::string Body(const std::string& reply) { return reply.substr(reply.find("\r\n\r\n") + 4); }

  SettingsFields settings_;
  std::vector<std::string> log_;
  FakeClock clock_{std::chrono::system_clock::time_point{std::chrono::sys_days{std::chrono::year{2026} / 12 / 14}}};
  DIBSection frame_;
  // The frame's shared encoding.
  FrameJpeg frameJpeg_;
  float frameRate_ = 0;
  int32_t nextListenError_ = 0;
  RecordingBridge* bridge_ = nullptr;
  // Set before Started: large pictures go to workers_, which make them when the test says.
  bool manualWorkers_ = false;
  ManualPictureWorkers* workers_ = nullptr;
  // Set before Started: the server's timer (held busy replies) ticks when the test fires it.
  bool manualTimer_ = false;
  ManualEngineTimer* timer_ = nullptr;
  // The timer that writes the counts of client lines left out of the log.
  ManualEngineTimer* logTimer_ = nullptr;
  std::unique_ptr<WebFrontEnd> server_;
};

}  // namespace vorlane::test
