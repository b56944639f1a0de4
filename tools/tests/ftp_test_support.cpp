/*
 * Plays the server's side of FTP data connections on loopback, for passive and active transfers.
 * DataPort accepts, sends and receives on its own thread, which starts in the constructor and is
 * joined by Received() or the destructor, so received_ is read only after the join. ActiveDataPeer
 * has no thread: it hands out script steps that hold a pointer to it, so it must outlive the
 * script. TakePort has to come before SendAndClose, which writes to the connection that TakePort
 * opened. A mutex guards what the steps and the test both touch.
 */
#include "tools/tests/ftp_test_support.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include "platform/net/ipv4.h"
#include "platform/net/socket_errors.h"
#include "tools/ftp_reply_text.h"

namespace vorlane::testpeers {

namespace {

using namespace std::chrono_literals;

constexpr auto kSafetyLimit = 10s;
constexpr auto kSlice = 20ms;

ByteView BytesOf(const std::string& text) { return {reinterpret_cast<const uint8_t*>(text.data()), text.size()}; }

// One line without its CRLF, read straight from the connection.
std::string ReadLine(const Socket& connection) {
  std::string line;
  uint8_t c = 0;
  while (!line.ends_with("\r\n")) {
    // One byte at a time, so that nothing after the CRLF is taken from the connection and the next
    // step still finds it. The limit applies to each byte, not to the whole line.
    const ReceiveResult r = ReceiveSome(connection, std::span(&c, 1), DeadlineAfter(kSafetyLimit));
    // A close, an error or a timeout gives back the partial line as it stands.
    if (r.bytes == 0) return line;
    line += static_cast<char>(c);
  }
  return line.substr(0, line.size() - 2);
}

// A connection to `to` made from the local address `from` (blocking, for tests only).
Socket ConnectFrom(uint32_t from, Endpoint to) {
  Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = from;
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_addr.s_addr = to.address;
  // Endpoint holds its address in network byte order but its port in host order, so only the port
  // is converted.
  remote.sin_port = htons(to.port);
  if (!s.IsOpen() || ::bind(s.Fd(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(s.Fd(), reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    return Socket();
  }
  return s;
}

}  // namespace

std::vector<LineStep> LogInSteps() {
  return {Say("220 Scripted FTP ready\r\n"), Hear(), Say("331 Password required\r\n"), Hear(),
          Say("230 Logged in\r\n")};
}

DataPort::DataPort(std::optional<std::string> download, bool reads) : download_(std::move(download)), reads_(reads) {
  Endpoint at{htonl(INADDR_LOOPBACK), 0};
  // Port 0 lets the system choose; LocalEndpoint writes the chosen port back into `at`. If either
  // call fails, port_ stays 0.
  if (ListenTcp(at, 4, listener_) == 0 && LocalEndpoint(listener_, at) == 0) port_ = at.port;
  if (!reads_) {
    // Set on the listener so that the accepted connection starts with a small window.
    const int small = 4096;
    ::setsockopt(listener_.Fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  }
  // Started last, because Serve uses the listener and its settings at once.
  thread_ = std::thread([this] { Serve(); });
}

DataPort::~DataPort() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

// The port goes out as its high and low byte: 50001 becomes "195,81", since 195 * 256 + 81 =
// 50001.
std::string DataPort::PassiveReply(const std::string& host) const {
  return "227 Entering Passive Mode (" + host + "," + std::to_string(port_ >> 8) + "," +
         std::to_string(port_ & 0xff) + ").\r\n";
}

// The stop only ends the wait for a client. Once one is connected and being read, Serve goes on
// until it closes or idles too long, so the join waits for the whole upload.
std::string DataPort::Received() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  return received_;
}

void DataPort::Serve() {
  Socket connection;
  Endpoint peer;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    // The stop is read before the try: a client that connected before the test stopped the port
    // is still taken, however late this thread runs.
    const bool last = stopping_;
    if (AcceptTcp(listener_, DeadlineAfter(last ? 0ms : kSlice), connection, peer) == 0) break;
    // Stopped with no client waiting: this is not a timeout, so Healthy() stays true.
    if (last) return;
    if (std::chrono::steady_clock::now() - start > kSafetyLimit) {
      timedOut_ = true;
      return;
    }
  }
  // An empty download still enters here: it sends no bytes and ends the sending side, which the
  // client sees as an empty file. Only nullopt leaves the connection open and silent. Receiving
  // goes on after the shutdown.
  if (download_ && (SendAll(connection, BytesOf(*download_), DeadlineAfter(kSafetyLimit)) != 0 ||
                    ShutdownWrite(connection) != 0)) {
    return;
  }
  // Keeps the connection open without reading, so that the client's sending stalls once the
  // buffers are full.
  if (!reads_) {
    while (!stopping_) {
      if (std::chrono::steady_clock::now() - start > kSafetyLimit) {
        timedOut_ = true;
        return;
      }
      ::poll(nullptr, 0, 1);
    }
    return;
  }
  auto idleSince = std::chrono::steady_clock::now();
  uint8_t buffer[65536];
  for (;;) {
    const ReceiveResult r = ReceiveSome(connection, buffer, DeadlineAfter(kSlice));
    if (r.bytes > 0) {
      received_.append(reinterpret_cast<const char*>(buffer), r.bytes);
      // Each arrival restarts the limit, so a long upload passes as long as it keeps moving.
      idleSince = std::chrono::steady_clock::now();
    } else if (r.error != wsa::kTimedOut) {
      return;  // the client closed
    } else if (std::chrono::steady_clock::now() - idleSince > kSafetyLimit) {
      timedOut_ = true;
      return;
    }
  }
}

LineStep ActiveDataPeer::TakePort(bool strangerFirst) {
  return Act([this, strangerFirst](const Socket& control) {
    const std::string line = ReadLine(control);
    std::lock_guard lock(mutex_);
    // Kept before the check, so that the test can also see a line that is not a PORT command.
    portLine_ = line;
    if (!line.starts_with("PORT ")) return;
    // "PORT 127,0,0,1,195,81" becomes "(127,0,0,1,195,81)", the form that the passive-reply parser
    // reads.
    const Endpoint to = PassiveEndpointOf("(" + line.substr(5) + ")");
    // The stranger connects before the real peer, so the client meets it first in its accept
    // queue.
    if (strangerFirst) stranger_ = ConnectFrom(*ParseIpv4("127.0.0.2"), to);
    ConnectTcp(to, DeadlineAfter(kSafetyLimit), data_);
  });
}

LineStep ActiveDataPeer::SendAndClose(std::string bytes) {
  return Act([this, bytes = std::move(bytes)](const Socket&) {
    std::lock_guard lock(mutex_);
    SendAll(data_, BytesOf(bytes), DeadlineAfter(kSafetyLimit));
    data_.Close();
  });
}

std::string ActiveDataPeer::PortLine() const {
  std::lock_guard lock(mutex_);
  return portLine_;
}

bool ActiveDataPeer::StrangerClosed() const {
  std::lock_guard lock(mutex_);
  if (!stranger_.IsOpen()) return false;
  uint8_t byte;
  const ReceiveResult r = ReceiveSome(stranger_, std::span(&byte, 1), DeadlineAfter(kSafetyLimit));
  // A reset counts as closed too; a received byte or a timeout does not.
  return r.bytes == 0 && r.error != wsa::kTimedOut;
}

}  // namespace vorlane::testpeers
