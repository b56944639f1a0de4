// A small HTTP server on 127.0.0.1 for tests: plays one HttpScript per path and records every
// request. Plain POSIX sockets, a bounded number of connection threads; stops when destroyed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/time/clock.h"
#include "testpeers/http_script.h"

namespace vorlane::testpeers {

struct RecordedRequest {
  std::string method;
  std::string target;  // exactly as received
  std::string version;
  std::vector<std::pair<std::string, std::string>> headers;  // in order, names as sent
  std::string body;

  // The first value of the header, name case ignored; "" when missing.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
};

class ScriptedHttpServer {
 public:
  // With a `stallClock`, each Stall moves that test clock one second a millisecond until the client
  // goes away, so the client's time-outs run out at once while nothing more comes.
  explicit ScriptedHttpServer(size_t maxConnections = 16, FakeClock* stallClock = nullptr);
  ~ScriptedHttpServer();
  ScriptedHttpServer(const ScriptedHttpServer&) = delete;
  ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

  uint16_t Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by the target.
  std::string Url(std::string_view target) const;

  // Plays the script for every request whose target (before any "?") is the path. Other paths
  // get "404 Not Found". A path with a query plays for that exact target, before its path's script.
  void Play(const std::string& path, HttpScript script);
  void OpenGate(const std::string& name);

  std::vector<RecordedRequest> Requests() const;
  // Waits until at least count requests have arrived; false after a safety limit of 10 s.
  bool WaitForRequests(size_t count) const;

 private:
  struct Connection {
    std::thread thread;
    std::atomic<bool> done{false};
  };

  void AcceptLoop();
  void Serve(int socket);
  bool ReadRequest(int socket, std::string& pending, RecordedRequest& request);
  bool PlayScript(int socket, const HttpScript& script);
  HttpScript ScriptFor(const std::string& target) const;
  void ReapFinished();

  bool WaitReadable(int socket) const;
  bool WaitWritable(int socket) const;
  bool SendAll(int socket, std::string_view bytes) const;
  void WaitForClientToGo(int socket) const;
  bool WaitGate(const std::string& name);

  size_t maxConnections_;
  FakeClock* stallClock_;
  int listener_ = -1;
  int stopEvent_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::map<std::string, HttpScript> scripts_;
  std::set<std::string> openGates_;
  std::vector<RecordedRequest> requests_;
  std::list<Connection> connections_;
  size_t active_ = 0;

  std::thread acceptThread_;
};

}  // namespace vorlane::testpeers
