/*
 * Accepts loopback connections on one thread and serves each on a thread of its own, which reads a
 * request, records it, looks up the script for its target and plays the steps. Scripts, gates,
 * recorded requests and the connection list are shared under mutex_, and changed_ announces new
 * requests, opened gates, freed connection slots and the stop. Sockets are non-blocking, and
 * waiting on them is done in poll together with stopEvent_, so the destructor can wake threads
 * that are blocked there.
 */
#include "testpeers/scripted_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <stdexcept>

#include "platform/text/text_compare.h"

namespace vorlane::testpeers {
namespace {

constexpr size_t kMaxRequestHead = 64 * 1024;
constexpr size_t kMaxRequestBody = 64 * 1024 * 1024;

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

// Offset just past the empty line that ends the head, or npos.
size_t HeadEnd(const std::string& bytes) {
  // Accepts LF as well as CRLF line ends. In "G\r\n\r\n" the first LF is at 2 and is followed by
  // CR LF, so the result is 5.
  for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
    if (at + 1 < bytes.size() && bytes[at + 1] == '\n') return at + 2;
    if (at + 2 < bytes.size() && bytes[at + 1] == '\r' && bytes[at + 2] == '\n') return at + 3;
  }
  return std::string::npos;
}

// The method ends at the first space and the version starts after the last, so a target with
// spaces survives whole: "GET /a b HTTP/1.1" gives "/a b". With a single space only the method is
// set. Header lines without a colon are skipped.
void ParseHead(std::string_view head, RecordedRequest& request) {
  bool first = true;
  while (!head.empty()) {
    const auto end = head.find('\n');
    std::string_view line = head.substr(0, end);
    head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) break;
    if (first) {
      first = false;
      const auto a = line.find(' ');
      const auto b = line.rfind(' ');
      request.method = std::string(line.substr(0, a));
      if (a != std::string_view::npos && b > a) {
        request.target = std::string(line.substr(a + 1, b - a - 1));
        request.version = std::string(line.substr(b + 1));
      }
      continue;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    request.headers.emplace_back(std::string(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
}

}  // namespace

std::string RecordedRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (EqualsIgnoreCase(key, name)) return value;
  }
  return {};
}

bool RecordedRequest::HasHeader(std::string_view name) const {
  for (const auto& entry : headers) {
    if (EqualsIgnoreCase(entry.first, name)) {
      return true;
    }
  }
  return false;
}

ScriptedHttpServer::ScriptedHttpServer(size_t maxConnections, FakeClock* stallClock)
    : maxConnections_(maxConnections), stallClock_(stallClock) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Nobody reads this event, so after the destructor's one write it stays readable and wakes every
  // poll that includes it, however many threads there are.
  stopEvent_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (listener_ < 0 || stopEvent_ < 0) throw std::runtime_error("ScriptedHttpServer: no socket");
  const int yes = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // The port stays 0, so the system picks a free one; getsockname then writes it back into
  // address.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 64) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(listener_);
    close(stopEvent_);
    throw std::runtime_error("ScriptedHttpServer: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
  {
    // Set under the lock so that a thread between testing its condition and falling asleep cannot
    // miss the notification below.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  const uint64_t one = 1;
  (void)!write(stopEvent_, &one, sizeof one);
  changed_.notify_all();
  // The accept thread goes first because it alone adds and removes connections; after that the
  // list can be walked without the lock. The descriptors are closed last, since connection threads
  // poll stopEvent_ until they end.
  acceptThread_.join();
  for (auto& connection : connections_) connection.thread.join();
  close(listener_);
  close(stopEvent_);
}

std::string ScriptedHttpServer::Url(std::string_view target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

void ScriptedHttpServer::Play(const std::string& path, HttpScript script) {
  std::lock_guard lock(mutex_);
  scripts_.insert_or_assign(path, std::move(script));
}

// A gate stays open for good, so opening it before a script reaches it lets that script pass
// without waiting.
void ScriptedHttpServer::OpenGate(const std::string& name) {
  {
    std::lock_guard lock(mutex_);
    openGates_.insert(name);
  }
  changed_.notify_all();
}

std::vector<RecordedRequest> ScriptedHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Counts all requests since the server started, not since the last call, and includes those
// answered with 401.
bool ScriptedHttpServer::WaitForRequests(size_t count) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return requests_.size() >= count; });
}

void ScriptedHttpServer::AcceptLoop() {
  while (true) {
    ReapFinished();
    {
      std::unique_lock lock(mutex_);
      // At the limit no further connection is accepted; new clients wait in the listen queue until
      // a connection thread lowers active_ and notifies.
      changed_.wait(lock, [&] { return stopping_ || active_ < maxConnections_; });
      if (stopping_) return;
    }
    pollfd fds[2] = {{listener_, POLLIN, 0}, {stopEvent_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) return;
    // Non-blocking, so that send and recv return EAGAIN and the waiting happens in poll, where the
    // stop event is seen too.
    const int socket = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (socket < 0) continue;
    const int yes = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    std::lock_guard lock(mutex_);
    ++active_;
    // A list keeps its elements in place as others come and go, so the reference held by the
    // thread stays valid until that thread is joined.
    Connection& connection = connections_.emplace_back();
    connection.thread = std::thread([this, socket, &connection] {
      Serve(socket);
      close(socket);
      {
        std::lock_guard inner(mutex_);
        --active_;
      }
      changed_.notify_all();
      // Set as the thread's last action, so whoever sees it can join with next to no wait.
      connection.done = true;
    });
  }
}

// Moves finished connections out under the lock and joins them after releasing it, so other
// threads are not held up. Splicing moves the list nodes themselves, which matters because a
// Connection with its atomic cannot be copied or moved.
void ScriptedHttpServer::ReapFinished() {
  std::list<Connection> finished;
  {
    std::lock_guard lock(mutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
      auto next = std::next(it);
      if (it->done) finished.splice(finished.end(), connections_, it);
      it = next;
    }
  }
  for (auto& connection : finished) connection.thread.join();
}

void ScriptedHttpServer::Serve(int socket) {
  // Keeps bytes received beyond the current request, so a client may send the next request early
  // on the same connection.
  std::string pending;
  while (!stopping_) {
    RecordedRequest request;
    if (!ReadRequest(socket, pending, request)) return;
    {
      std::lock_guard lock(mutex_);
      // Recorded before the credentials are checked, so a test sees the rejected attempt as well
      // as the repeated one.
      requests_.push_back(request);
    }
    changed_.notify_all();
    const HttpScript script = ScriptFor(request.target);
    const auto authorization = script.RequiredAuthorization();
    if (authorization && request.Header("Authorization") != *authorization) {
      const std::string challenge =
          "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"camera\"\r\nContent-Length: 0\r\n\r\n";
      if (!SendAll(socket, challenge)) return;
      // The connection stays open after a challenge whatever the script says about keeping it, so
      // the client can repeat the request on it.
      continue;
    }
    if (!PlayScript(socket, script) || !script.KeepsOpen()) return;
  }
}

// Takes one request from the front of pending and leaves the rest. Returns false, which ends the
// connection, when the client closes early, the server stops, or the length is malformed or over
// the limit. The body is measured by Content-Length alone; without that header it is empty.
bool ScriptedHttpServer::ReadRequest(int socket, std::string& pending, RecordedRequest& request) {
  auto fill = [&] {
    char buffer[16384];
    while (true) {
      if (!WaitReadable(socket)) return false;
      const ssize_t n = recv(socket, buffer, sizeof buffer, 0);
      if (n > 0) {
        pending.append(buffer, static_cast<size_t>(n));
        return true;
      }
      if (n == 0 || (errno != EAGAIN && errno != EINTR)) return false;
    }
  };
  size_t headEnd;
  while ((headEnd = HeadEnd(pending)) == std::string::npos) {
    if (pending.size() > kMaxRequestHead || !fill()) return false;
  }
  ParseHead(std::string_view(pending).substr(0, headEnd), request);
  pending.erase(0, headEnd);
  // A client that sends this header may hold its body back until told to go on, so the interim
  // reply must precede the wait for the body.
  if (EqualsIgnoreCase(request.Header("Expect"), "100-continue") &&
      !SendAll(socket, "HTTP/1.1 100 Continue\r\n\r\n")) {
    return false;
  }
  const std::string lengthText = request.Header("Content-Length");
  size_t length = 0;
  if (!lengthText.empty()) {
    const auto [end, error] = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
    // The whole value must be a number: "12x" stops at the x and is refused.
    if (error != std::errc() || end != lengthText.data() + lengthText.size()) return false;
  }
  if (length > kMaxRequestBody) return false;
  while (pending.size() < length) {
    if (!fill()) return false;
  }
  request.body = pending.substr(0, length);
  pending.erase(0, length);
  return true;
}

// Returns true only when every step has run to its end. Stall, Reset and EndlessBody return false,
// so Serve ends the connection even if the script asks to keep it open, and steps after them are
// not played.
bool ScriptedHttpServer::PlayScript(int socket, const HttpScript& script) {
  using Kind = HttpScript::Step::Kind;
  for (const auto& step : script.Steps()) {
    switch (step.kind) {
      case Kind::Send:
        if (!SendAll(socket, step.data)) return false;
        break;
      case Kind::Gate:
        if (!WaitGate(step.data)) return false;
        break;
      case Kind::Stall:
        WaitForClientToGo(socket);
        return false;
      case Kind::Reset: {
        // Lingering switched on with a time of zero makes the later close send a reset and drop
        // unsent data.
        const linger now{1, 0};
        setsockopt(socket, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        return false;
      }
      case Kind::EndlessBody: {
        const std::string block(64 * 1024, 'x');
        while (SendAll(socket, block)) {
        }
        return false;
      }
    }
  }
  return true;
}

// The full target is looked up before the path: "/a?x=1" tries that exact key, then "/a". The
// script is returned as a copy, so a Play call during playback affects only later requests.
HttpScript ScriptedHttpServer::ScriptFor(const std::string& target) const {
  const std::string path = target.substr(0, target.find('?'));
  std::lock_guard lock(mutex_);
  if (const auto exact = scripts_.find(target); exact != scripts_.end()) return exact->second;
  const auto it = scripts_.find(path);
  if (it != scripts_.end()) return it->second;
  return HttpScript::Reply("HTTP/1.1 404 Not Found");
}

bool ScriptedHttpServer::WaitReadable(int socket) const {
  pollfd fds[2] = {{socket, POLLIN, 0}, {stopEvent_, POLLIN, 0}};
  while (poll(fds, 2, -1) < 0) {
    if (errno != EINTR) return false;
  }
  // A stop wins even when the socket has data too.
  return fds[1].revents == 0;
}

bool ScriptedHttpServer::WaitWritable(int socket) const {
  pollfd fds[2] = {{socket, POLLOUT, 0}, {stopEvent_, POLLIN, 0}};
  while (poll(fds, 2, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return fds[1].revents == 0 && (fds[0].revents & (POLLERR | POLLHUP)) == 0;
}

bool ScriptedHttpServer::SendAll(int socket, std::string_view bytes) const {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // could end the whole test process.
    const ssize_t n = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!WaitWritable(socket)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Whatever the client still sends is read and dropped; only its close, an error or the stop ends
// the wait.
void ScriptedHttpServer::WaitForClientToGo(int socket) const {
  char buffer[4096];
  for (;;) {
    pollfd fds[2] = {{socket, POLLIN, 0}, {stopEvent_, POLLIN, 0}};
    // With a clock, poll gives up after 1 ms and each such idle turn advances the clock by a
    // second, so a 30 s time-out passes in roughly 30 ms. Without one, poll waits without limit
    // and cannot return 0, so the clock is not touched when it is null.
    const int ready = poll(fds, 2, stallClock_ != nullptr ? 1 : -1);
    if (ready < 0 && errno != EINTR) return;
    if (ready == 0) stallClock_->Advance(std::chrono::seconds(1));
    if (ready <= 0) continue;
    if (fds[1].revents != 0) return;
    const ssize_t n = recv(socket, buffer, sizeof buffer, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;
  }
}

bool ScriptedHttpServer::WaitGate(const std::string& name) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stopping_ || openGates_.count(name) != 0; });
  // False when the server is stopping, even if the gate is open, so PlayScript abandons the
  // remaining steps.
  return !stopping_;
}

}  // namespace vorlane::testpeers
