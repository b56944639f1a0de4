/*
 * Plays a fixed script to clients from one background thread, which accepts a connection, runs
 * Play on it, marks its session ended and only then accepts the next. The test thread reads
 * results and opens gates meanwhile, so sessions_ and openGates_ are guarded by mutex_, and
 * changes that someone may wait for are announced through changed_. Lines and Tail wait for the
 * ended flag, so a client should hang up before its test asks for them. The atomic flags stopping_
 * and timedOut_ are read without the lock.
 */
#include "tools/tests/scripted_line_server.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include "platform/net/socket_errors.h"

namespace vorlane::testpeers {

namespace {

using namespace std::chrono_literals;

constexpr auto kSafetyLimit = 10s;
// A stalled client may first spend a while writing into its socket buffers.
constexpr auto kStallLimit = 60s;
// Accepting and receiving block for at most this long at a time, so that the thread soon sees
// stopping_.
constexpr auto kSlice = 20ms;

}  // namespace

ScriptedLineServer::ScriptedLineServer(std::vector<LineStep> script, FakeClock* clock, int receiveBuffer)
    : script_(std::move(script)), clock_(clock) {
  Endpoint at{htonl(INADDR_LOOPBACK), 0};
  if (ListenTcp(at, 8, listener_) == 0 && LocalEndpoint(listener_, at) == 0) port_ = at.port;
  // Set on the listener, so that accepted connections start with it and their window fits it.
  if (receiveBuffer > 0) ::setsockopt(listener_.Fd(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  // Started last, because the thread uses listener_ without a lock. If listening failed, port_
  // stays 0.
  thread_ = std::thread([this] { AcceptLoop(); });
}

ScriptedLineServer::~ScriptedLineServer() {
  {
    // Set under the lock so that WaitGate cannot test the flag, miss the notification and then
    // sleep on.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ScriptedLineServer::OpenGate(const std::string& name) {
  {
    std::lock_guard lock(mutex_);
    // A gate stays open once opened, so it may be opened before the script reaches its Hold, and
    // later connections pass it too.
    openGates_.insert(name);
  }
  changed_.notify_all();
}

std::vector<std::string> ScriptedLineServer::Lines(size_t index) const {
  std::unique_lock lock(mutex_);
  // When the limit runs out, the lines so far are returned, or none if there was no such
  // connection; Healthy is not affected by this wait.
  changed_.wait_for(lock, kSafetyLimit, [&] { return sessions_.size() > index && sessions_[index].ended; });
  return sessions_.size() > index ? sessions_[index].lines : std::vector<std::string>{};
}

std::string ScriptedLineServer::Tail(size_t index) const {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, kSafetyLimit, [&] { return sessions_.size() > index && sessions_[index].ended; });
  return sessions_.size() > index ? sessions_[index].pending : "";
}

size_t ScriptedLineServer::Connections() const {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

void ScriptedLineServer::AcceptLoop() {
  while (!stopping_ && listener_.IsOpen()) {
    Socket connection;
    Endpoint peer;
    if (AcceptTcp(listener_, DeadlineAfter(kSlice), connection, peer) != 0) continue;
    size_t index;
    {
      std::lock_guard lock(mutex_);
      // The size before the new entry is added is its index, so sessions are numbered in the order
      // of acceptance.
      index = sessions_.size();
      sessions_.emplace_back();
    }
    changed_.notify_all();
    Play(connection, index);
    EndSession(index);
  }
}

void ScriptedLineServer::Play(const Socket& connection, size_t index) {
  for (const LineStep& step : script_) {
    switch (step.kind) {
      case LineStep::Kind::Say: {
        const ByteView bytes(reinterpret_cast<const uint8_t*>(step.text.data()), step.text.size());
        if (SendAll(connection, bytes, DeadlineAfter(kSafetyLimit)) != 0) return;
        break;
      }
      case LineStep::Kind::Hear:
        if (!ReadLine(connection, index)) return;
        break;
      case LineStep::Kind::HearUntil:
        for (;;) {
          // ReadLine locks mutex_ itself, so it must run before the lock below is taken; that lock
          // is released at the end of each pass.
          if (!ReadLine(connection, index)) return;
          std::lock_guard lock(mutex_);
          if (sessions_[index].lines.back() == step.text) break;
        }
        break;
      case LineStep::Kind::Hold:
        if (!WaitGate(step.text)) return;
        break;
      case LineStep::Kind::Stall:
        StallUntilHangUp(connection);
        return;
      case LineStep::Kind::Close:
        return;
      case LineStep::Kind::Act:
        step.act(connection);
        break;
    }
  }
  // A script that runs to its end still records what the client sends, such as a QUIT or an
  // unfinished line, until it hangs up. Close and Stall return before this.
  while (ReadLine(connection, index)) {
  }
}

bool ScriptedLineServer::ReadLine(const Socket& connection, size_t index) {
  auto idleSince = std::chrono::steady_clock::now();
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      std::string& pending = sessions_[index].pending;
      // Stored bytes are searched before receiving, as one receive may bring several lines:
      // "a\r\n.\r\n" serves two calls.
      if (const size_t end = pending.find("\r\n"); end != std::string::npos) {
        sessions_[index].lines.push_back(pending.substr(0, end));
        pending.erase(0, end + 2);
        return true;
      }
    }
    if (stopping_) return false;
    uint8_t buffer[16384];
    const ReceiveResult r = ReceiveSome(connection, buffer, DeadlineAfter(kSlice));
    if (r.bytes > 0) {
      std::lock_guard lock(mutex_);
      sessions_[index].pending.append(reinterpret_cast<const char*>(buffer), r.bytes);
      // The limit counts from the last bytes received, so a slow client that keeps sending is not
      // cut off.
      idleSince = std::chrono::steady_clock::now();
    } else if (r.error != wsa::kTimedOut) {
      return false;  // the client hung up or the connection failed
    } else if (std::chrono::steady_clock::now() - idleSince > kSafetyLimit) {
      timedOut_ = true;
      return false;
    }
  }
}

void ScriptedLineServer::StallUntilHangUp(const Socket& connection) {
  const auto start = std::chrono::steady_clock::now();
  while (!stopping_) {
    // POLLRDHUP alone is asked for, so unread data does not wake the poll and stays in the socket
    // buffers.
    pollfd p{connection.Fd(), POLLRDHUP, 0};
    if (::poll(&p, 1, 1) > 0) return;  // hang-up, reset or error
    if (std::chrono::steady_clock::now() - start > kStallLimit) {
      timedOut_ = true;
      return;
    }
    // Each pass takes about 1 ms of real time and gives the client's clock a second, so a 30 s
    // timeout passes in about 30 ms.
    if (clock_ != nullptr) clock_->Advance(1s);
  }
}

bool ScriptedLineServer::WaitGate(const std::string& name) {
  std::unique_lock lock(mutex_);
  // Stopping also ends the wait, but does not count as a timeout; the result is still false, so
  // the script goes no further.
  const bool open = changed_.wait_for(lock, kSafetyLimit, [&] { return stopping_ || openGates_.contains(name); });
  if (!open) timedOut_ = true;
  return open && !stopping_;
}

void ScriptedLineServer::EndSession(size_t index) {
  {
    std::lock_guard lock(mutex_);
    sessions_[index].ended = true;
  }
  changed_.notify_all();
}

}  // namespace vorlane::testpeers
