// Scripted FTP peers for the client's tests: the log-in steps, a passive data port and the server
// side of an active data connection, all on loopback.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/socket.h"
#include "tools/tests/scripted_line_server.h"

namespace vorlane::testpeers {

// The greeting and a log-in with a password.
std::vector<LineStep> LogInSteps();

// A passive data port on 127.0.0.1 that takes one connection. It sends `download` and ends its
// side, or with no download stays silent; it keeps what the client sends until the client closes,
// or with `reads` false takes nothing at all (through a small receive window). Every wait gives up
// after a safety limit.
class DataPort {
 public:
  explicit DataPort(std::optional<std::string> download = std::string(), bool reads = true);
  ~DataPort();
  DataPort(const DataPort&) = delete;
  DataPort& operator=(const DataPort&) = delete;

  uint16_t Port() const { return port_; }
  // "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)\r\n" with `host` ("127,0,0,1") and this port.
  std::string PassiveReply(const std::string& host = "127,0,0,1") const;
  // What the client sent, once it has closed the connection ("" when it never connected).
  std::string Received();
  bool Healthy() const { return !timedOut_; }

 private:
  void Serve();

  std::optional<std::string> download_;
  bool reads_;
  Socket listener_;
  uint16_t port_ = 0;
  std::string received_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> timedOut_{false};
  std::thread thread_;
};

// The server's side of active data connections, as steps of a script.
class ActiveDataPeer {
 public:
  ActiveDataPeer() = default;
  ActiveDataPeer(const ActiveDataPeer&) = delete;
  ActiveDataPeer& operator=(const ActiveDataPeer&) = delete;

  // Reads the client's "PORT ..." line and connects to it, first from 127.0.0.2 when asked.
  LineStep TakePort(bool strangerFirst = false);
  // Sends the bytes on the data connection and closes it.
  LineStep SendAndClose(std::string bytes);

  std::string PortLine() const;
  // Whether the connection from 127.0.0.2 was closed by the client (waits up to a safety limit).
  bool StrangerClosed() const;

 private:
  mutable std::mutex mutex_;
  std::string portLine_;
  Socket stranger_;
  Socket data_;
};

}  // namespace vorlane::testpeers
