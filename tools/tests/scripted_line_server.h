// A peer for line protocols (SMTP, FTP) on 127.0.0.1 for tests. Every connection plays the same
// script, one connection after another; every line the client sends is recorded per connection.
// Every wait of the server gives up after a safety limit (10 s; 60 s for Stall), so a broken
// client never hangs a test.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/time/clock.h"
#include "platform/net/socket.h"

namespace vorlane::testpeers {

struct LineStep {
  enum class Kind { Say, Hear, HearUntil, Hold, Stall, Close, Act };
  Kind kind;
  std::string text;
  std::function<void(const Socket&)> act;
};

// Sends the bytes exactly (line ends included).
inline LineStep Say(std::string bytes) { return {LineStep::Kind::Say, std::move(bytes), {}}; }
// Reads one line ending in CRLF.
inline LineStep Hear() { return {LineStep::Kind::Hear, {}, {}}; }
// Reads lines up to and including one equal to `last` (such as the "." closing mail data).
inline LineStep HearUntil(std::string last) { return {LineStep::Kind::HearUntil, std::move(last), {}}; }
// Waits until the test opens the gate of that name.
inline LineStep Hold(std::string gate) { return {LineStep::Kind::Hold, std::move(gate), {}}; }
// Stops reading and answering and moves the test clock one second a millisecond until the client
// hangs up: every wait of the client runs out at once while nothing it sends is taken.
inline LineStep Stall() { return {LineStep::Kind::Stall, {}, {}}; }
// Closes the connection.
inline LineStep Close() { return {LineStep::Kind::Close, {}, {}}; }
// Runs the function on the connection (for what the steps above cannot say).
inline LineStep Act(std::function<void(const Socket&)> act) { return {LineStep::Kind::Act, {}, std::move(act)}; }

class ScriptedLineServer {
 public:
  // `clock` is the client's test clock, moved by Stall. A `receiveBuffer` above 0 sets the
  // connections' receive buffer (SO_RCVBUF), so a client's writes block soon after the server
  // stops reading.
  explicit ScriptedLineServer(std::vector<LineStep> script, FakeClock* clock = nullptr, int receiveBuffer = 0);
  ~ScriptedLineServer();
  ScriptedLineServer(const ScriptedLineServer&) = delete;
  ScriptedLineServer& operator=(const ScriptedLineServer&) = delete;

  uint16_t Port() const { return port_; }
  void OpenGate(const std::string& name);

  // The lines (without CRLF) the client sent on its connection `index` (0 first), once that
  // connection has ended; after the script the server reads on until the client hangs up.
  std::vector<std::string> Lines(size_t index = 0) const;
  // Bytes sent after the last whole line of that connection.
  std::string Tail(size_t index = 0) const;
  size_t Connections() const;
  // False when a step of any connection ran into the safety limit.
  bool Healthy() const { return !timedOut_; }

 private:
  struct Session {
    std::vector<std::string> lines;
    std::string pending;
    bool ended = false;
  };

  void AcceptLoop();
  void Play(const Socket& connection, size_t index);
  bool ReadLine(const Socket& connection, size_t index);
  void ReadToEnd(const Socket& connection, size_t index);
  void StallUntilHangUp(const Socket& connection);
  bool WaitGate(const std::string& name);
  void EndSession(size_t index);

  std::vector<LineStep> script_;
  FakeClock* clock_;
  Socket listener_;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> timedOut_{false};

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::set<std::string> openGates_;
  std::vector<Session> sessions_;

  std::thread thread_;
};

}  // namespace vorlane::testpeers
