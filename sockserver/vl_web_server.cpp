#include "sockserver/vl_web_server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>

#include "platform/errors.h"
#include "platform/ipv4.h"
#include "platform/socket_errors.h"

namespace vorlane {
namespace {

constexpr int kBacklog = 100;
constexpr size_t kMaxAddressLength = 23;
constexpr std::chrono::milliseconds kControlTick{1000};
constexpr std::chrono::milliseconds kAcceptBackOff{50};

}  // namespace

int32_t NextConnectionNumber(int32_t last, const std::function<bool(int32_t)>& inUse) {
  int32_t n = last;
  do {
    n = n >= INT32_MAX || n < 0 ? 1 : n + 1;
  } while (inUse(n) && n != last);
  return n;
}

VLWebServer::VLWebServer(WebServerOptions options)
    : options_(options), lastNumber_(options.firstConnectionNumber - 1) {
  threads_.emplace(options_.idleThreadTime, MaxConnections());
  wake_.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!wake_.Valid()) RaiseError(err::kCannotCreateObject);
  try {
    control_ = std::thread([this] { ControlLoop(); });
  } catch (const std::system_error&) {
    RaiseError(err::kCannotCreateObject);
  }
}

VLWebServer::~VLWebServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  {
    std::lock_guard lock(requestMutex_);
    requestFree_.notify_all();
  }
  Wake();
  control_.join();
  listener_.Close();
  std::map<int32_t, std::unique_ptr<ClientConnection>> all;
  {
    std::lock_guard lock(mutex_);
    all.swap(connections_);
  }
  for (auto& [number, connection] : all) connection->Abort();
  threads_.reset();  // waits for every connection's work and joins the threads
  all.clear();
}

void VLWebServer::Listen(const std::string& address, int32_t port) {
  std::lock_guard control(controlMutex_);
  {
    std::lock_guard lock(mutex_);
    if (shutDown_) {
      lastError_ = wsa::kShutDown;
      return;
    }
    lastError_ = 0;
    if (listener_.IsOpen()) return;
  }
  const auto parsed = address.size() <= kMaxAddressLength ? ParseIpv4(address) : std::nullopt;
  if (!parsed) {
    lastError_ = wsa::kAddressNotAvailable;
    return;
  }
  Socket listener;
  const int32_t error = ListenTcp({*parsed, static_cast<uint16_t>(port & 0xFFFF)}, kBacklog, listener);
  lastError_ = error;
  if (error != 0) return;
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
  Wake();
}

void VLWebServer::Disconnect() {
  std::lock_guard control(controlMutex_);
  CloseListener();
}

void VLWebServer::Shutdown() {
  std::lock_guard control(controlMutex_);
  {
    std::lock_guard lock(mutex_);
    shutDown_ = true;
  }
  CloseListener();
}

// Takes the listener away from the control thread and closes it once that thread no longer uses it.
void VLWebServer::CloseListener() {
  Socket old;
  {
    std::unique_lock lock(mutex_);
    old = std::move(listener_);
    Wake();
    listenerReleased_.wait(lock, [&] { return !listenerInUse_; });
  }
}

uint16_t VLWebServer::ListeningPort() {
  std::lock_guard lock(mutex_);
  Endpoint local;
  if (!listener_.IsOpen() || LocalEndpoint(listener_, local) != 0) return 0;
  return local.port;
}

void VLWebServer::SendData(int32_t, const std::string&) {}
void VLWebServer::CloseStream(int32_t) {}

int32_t VLWebServer::LastError() { return lastError_; }

uint32_t VLWebServer::Parameter(int32_t index) {
  if (index != 0) RaiseError(hresult::kInvalidArgument, "The parameter is incorrect.");
  return 100;
}

void VLWebServer::Parameter(int32_t index, uint32_t) {
  if (index != 0) RaiseError(hresult::kInvalidArgument, "The parameter is incorrect.");
}

template <class F>
bool VLWebServer::WithConnection(int32_t number, F&& use) {
  std::lock_guard lock(mutex_);
  const auto found = connections_.find(number);
  if (found == connections_.end()) return false;
  use(*found->second);
  return true;
}

std::string VLWebServer::ClientAddress(int32_t socket) {
  std::string address = "Bad Address";
  WithConnection(socket, [&](ClientConnection& c) { address = FormatIpv4(c.PeerAddress()); });
  return address;
}

void VLWebServer::SendByteData(int32_t socket, Bytes data) {
  WithConnection(socket, [&](ClientConnection& c) { c.SetReply(std::move(data)); });
}

void VLWebServer::SendStreamData(int32_t socket, StreamBlock data) {
  WithConnection(socket, [&](ClientConnection& c) { c.QueueFrame(std::move(data)); });
}

int32_t VLWebServer::BufferEmpty(int32_t socket) {
  int32_t empty = 0;
  WithConnection(socket, [&](ClientConnection& c) { empty = c.IsQueueFull() ? 0 : 1; });
  return empty;
}

int16_t VLWebServer::SocketStatus(int32_t socket) {
  int16_t status = 0;
  WithConnection(socket, [&](ClientConnection& c) { status = c.HasEnded() ? 0 : -1; });
  return status;
}

void VLWebServer::DeferReply(int32_t socket) {
  WithConnection(socket, [](ClientConnection& c) { c.Defer(); });
}

int16_t VLWebServer::Connections() {
  std::lock_guard lock(mutex_);
  return static_cast<int16_t>(std::min<size_t>(connections_.size() - ended_.size(), INT16_MAX));
}

size_t VLWebServer::MaxConnections() const { return static_cast<size_t>(std::max(options_.maxConnections, 1)); }

int32_t VLWebServer::Advise(std::shared_ptr<VLWebServerEvents> sink) {
  if (!sink) RaiseError(hresult::kPointer, "Invalid pointer");
  std::lock_guard lock(sinksMutex_);
  sinks_.emplace_back(++lastCookie_, std::move(sink));
  return lastCookie_;
}

void VLWebServer::Unadvise(int32_t cookie) {
  std::lock_guard lock(sinksMutex_);
  const auto found = std::find_if(sinks_.begin(), sinks_.end(), [&](const auto& s) { return s.first == cookie; });
  if (found == sinks_.end()) RaiseError(hresult::kNoConnection, "No connection for this cookie");
  sinks_.erase(found);
}

template <class F>
void VLWebServer::Raise(F&& deliver) {
  std::vector<std::shared_ptr<VLWebServerEvents>> sinks;
  {
    std::lock_guard lock(sinksMutex_);
    for (const auto& entry : sinks_) sinks.push_back(entry.second);
  }
  for (const auto& sink : sinks) {
    if (stopping_) return;
    try {
      deliver(*sink);
    } catch (...) {
      // A failing sink does not stop delivery to the others.
    }
  }
}

void VLWebServer::OnRequest(const std::string& header, int32_t number) {
  {
    std::unique_lock lock(requestMutex_);
    requestFree_.wait(lock, [&] { return !requestBusy_ || stopping_; });
    if (stopping_) return;
    requestBusy_ = true;
  }
  Raise([&](VLWebServerEvents& sink) { sink.Request(header, number); });
  std::lock_guard lock(requestMutex_);
  requestBusy_ = false;
  requestFree_.notify_one();
}

void VLWebServer::OnEndStream(int32_t number) {
  Raise([&](VLWebServerEvents& sink) { sink.EndStream(number); });
}

void VLWebServer::OnError(int32_t code) {
  Raise([&](VLWebServerEvents& sink) { sink.Error(code); });
}

void VLWebServer::OnLinger(Socket socket) {
  if (stopping_) return;  // closes it
  lingering_.Add(std::move(socket));
}

// The control thread frees the connection at its next turn; it is woken only when the table was
// full, since it then waits without the listener.
void VLWebServer::OnConnectionEnded(int32_t number) {
  ++endedConnections_;
  std::lock_guard lock(mutex_);
  ended_.push_back(number);
  if (connections_.size() >= MaxConnections()) Wake();
}

void VLWebServer::Wake() {
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(wake_.Get(), &one, sizeof one);
}

void VLWebServer::ControlLoop() {
  Deadline backOffUntil{};
  for (;;) {
    FreeEnded();
    int listenerFd = -1;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      const bool room = connections_.size() < MaxConnections();
      if (listener_.IsOpen() && room && std::chrono::steady_clock::now() >= backOffUntil) {
        listenerFd = listener_.Fd();
        listenerInUse_ = true;
      }
    }
    // The wake-up descriptor, the listener and the lingering set (each ignored while -1).
    std::array<pollfd, 3> entries{{{wake_.Get(), POLLIN, 0}, {listenerFd, POLLIN, 0}, {lingering_.Fd(), POLLIN, 0}}};
    Deadline until = std::min(DeadlineAfter(kControlTick), lingering_.Earliest());
    if (listenerFd < 0 && backOffUntil > std::chrono::steady_clock::now()) until = std::min(until, backOffUntil);
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    const int ready = poll(entries.data(), entries.size(), static_cast<int>(std::max<int64_t>(wait.count(), 0)));
    if (ready > 0 && (entries[0].revents & POLLIN)) {
      uint64_t count;
      [[maybe_unused]] ssize_t n = read(wake_.Get(), &count, sizeof count);
    }
    if (ready > 0 && listenerFd >= 0 && entries[1].revents != 0) AcceptWaiting(listenerFd, backOffUntil);
    if (listenerFd >= 0) {
      std::lock_guard lock(mutex_);
      listenerInUse_ = false;
      listenerReleased_.notify_all();
    }
    lingering_.Serve();
  }
}

// Accepts what waits, up to the connection cap, each connection on a thread of the pool.
void VLWebServer::AcceptWaiting(int listenerFd, Deadline& backOffUntil) {
  for (;;) {
    bool pause = false;
    ClientConnection* accepted = AcceptOne(listenerFd, pause);
    if (pause) {
      backOffUntil = DeadlineAfter(kAcceptBackOff);
      ++acceptPauses_;
    }
    if (accepted == nullptr) return;
    try {
      threads_->Run([this, accepted] { Serve(accepted); });
    } catch (const std::system_error&) {
      std::lock_guard lock(mutex_);
      connections_.erase(accepted->Number());  // closes the socket
      backOffUntil = DeadlineAfter(kAcceptBackOff);
      ++acceptPauses_;
      return;
    }
  }
}

// Serves the connection, then, while connections wait, the next one on the same thread: under
// load a finished thread takes the next connection itself, and nobody wakes.
void VLWebServer::Serve(ClientConnection* connection) {
  while (connection != nullptr) {
    connection->Run();  // it may be freed from here on
    bool pause = false;
    connection = AcceptOne(-1, pause);
  }
}

// Accepts one waiting connection without waiting and puts it into the table, before it runs, so
// that its handler finds it. Null when none waits, at the cap, when stopping, or when the accept
// failed; `pause` is set when descriptors ran out. `listenerFd` is the listener the control thread
// polled, -1 for whichever is open.
ClientConnection* VLWebServer::AcceptOne(int listenerFd, bool& pause) {
  std::lock_guard lock(mutex_);
  for (;;) {
    if (stopping_ || !listener_.IsOpen() || connections_.size() >= MaxConnections()) return nullptr;
    if (listenerFd >= 0 && listener_.Fd() != listenerFd) return nullptr;
    Socket accepted;
    Endpoint peer;
    const int32_t error = AcceptTcp(listener_, Deadline{}, accepted, peer);
    if (error == wsa::kTimedOut) return nullptr;
    if (error == wsa::kTooManySockets || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
      pause = true;
      return nullptr;
    }
    if (error != 0) continue;  // a failed accept is skipped
    const int32_t number = NextConnectionNumber(lastNumber_, [&](int32_t n) { return connections_.count(n) > 0; });
    lastNumber_ = number;
    ServerEvents& events = *this;
    auto connection = std::make_unique<ClientConnection>(number, std::move(accepted), peer.address, events, options_,
                                                         DeadlineAfter(options_.headerTimeout));
    ClientConnection* made = connection.get();
    connections_.emplace(number, std::move(connection));
    return made;
  }
}

void VLWebServer::FreeEnded() {
  std::vector<std::unique_ptr<ClientConnection>> done;
  {
    std::lock_guard lock(mutex_);
    for (int32_t number : ended_) {
      const auto found = connections_.find(number);
      if (found == connections_.end()) continue;
      done.push_back(std::move(found->second));
      connections_.erase(found);
    }
    ended_.clear();
  }
  done.clear();
  threads_->JoinIdle();
}

}  // namespace vorlane
