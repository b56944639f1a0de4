#include "sockserver/vl_web_server.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>

#include "platform/core/errors.h"
#include "platform/net/ipv4.h"
#include "platform/net/socket_errors.h"
#include "sockserver/time_outs.h"

namespace vorlane {
namespace {

constexpr int kBacklog = 100;
constexpr size_t kMaxAddressLength = 23;
constexpr std::chrono::milliseconds kControlTick{1000};
constexpr std::chrono::milliseconds kAcceptBackOff{50};
// After serving the lingering set the control thread leaves it for this long, so that under load
// the clients' closes are gathered into batches instead of waking it once or twice a request.
// Short, because the batch of closes runs on the cores that serve requests: at 5 ms a busy core's
// batch delayed the replies behind it by half a millisecond.
constexpr std::chrono::milliseconds kLingeringPause{1};
// A request event that keeps the watching thread this long has another thread watch meanwhile.
constexpr std::chrono::milliseconds kHandOnAfter{20};
// Events taken from the set in one wait, and connections accepted for one event of the listener.
constexpr int kEventBatch = 64;
constexpr int kAcceptBatch = 16;

// What an event of the set names: the listener, the stop descriptor, or (serial << 32 | number) a
// connection whose header is arriving.
constexpr uint64_t kListenerEvent = ~uint64_t{0};
constexpr uint64_t kStopEvent = ~uint64_t{0} - 1;
constexpr uint64_t kClockEvent = ~uint64_t{0} - 2;
constexpr uint32_t kHeaderEvents = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;

bool Watch(int set, int op, int fd, uint32_t events, uint64_t data) {
  epoll_event event{};
  event.events = events;
  event.data.u64 = data;
  return epoll_ctl(set, op, fd, &event) == 0;
}

int MillisecondsUntil(Deadline until) {
  if (until == kNoDeadline) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<int64_t>(left.count(), 0, 1 << 30));
}

// The shorter of two poll time-outs (-1: none).
int Sooner(int a, int b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); }

WebServerOptions WithClock(WebServerOptions options) {
  if (options.clock == nullptr) options.clock = &SystemClock::Instance();
  return options;
}

}  // namespace

int32_t NextConnectionNumber(int32_t last, const std::function<bool(int32_t)>& inUse) {
  int32_t n = last;
  do {
    n = n >= INT32_MAX || n < 0 ? 1 : n + 1;
  } while (inUse(n) && n != last);
  return n;
}

VLWebServer::VLWebServer(WebServerOptions options)
    : options_(WithClock(options)), lastNumber_(options.firstConnectionNumber - 1) {
  threads_.emplace(options_.idleThreadTime, MaxConnections());
  wake_.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  set_.Reset(epoll_create1(EPOLL_CLOEXEC));
  stop_.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  clockMoved_.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!wake_.Valid() || !set_.Valid() || !stop_.Valid() || !clockMoved_.Valid()) RaiseError(err::kCannotCreateObject);
  if (!Watch(set_.Get(), EPOLL_CTL_ADD, stop_.Get(), EPOLLIN, kStopEvent) ||
      !Watch(set_.Get(), EPOLL_CTL_ADD, clockMoved_.Get(), EPOLLIN, kClockEvent)) {
    RaiseError(err::kCannotCreateObject);
  }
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
    CloseListener();
  }
  {
    std::lock_guard lock(requestMutex_);
    requestFree_.notify_all();
  }
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(stop_.Get(), &one, sizeof one);  // stays readable: wakes every waiter
  Wake();
  control_.join();
  std::map<int32_t, Entry> all;
  {
    std::lock_guard lock(mutex_);
    all.swap(connections_);
  }
  for (auto& [number, entry] : all) entry.connection->Abort();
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
  if (!Watch(set_.Get(), EPOLL_CTL_ADD, listener.Fd(), EPOLLIN, kListenerEvent)) {
    lastError_ = LastSocketError();
    return;
  }
  listener_ = std::move(listener);
  listenerArmed_ = true;
  EnsureWaiter();
}

void VLWebServer::Disconnect() {
  std::lock_guard control(controlMutex_);
  std::lock_guard lock(mutex_);
  CloseListener();
}

void VLWebServer::Shutdown() {
  std::lock_guard control(controlMutex_);
  std::lock_guard lock(mutex_);
  shutDown_ = true;
  CloseListener();
}

// Under mutex_. Accepting happens under it too, so the listener can go at once; connections
// already accepted run on.
void VLWebServer::CloseListener() {
  if (!listener_.IsOpen()) return;
  if (listenerArmed_) Watch(set_.Get(), EPOLL_CTL_DEL, listener_.Fd(), 0, 0);
  listener_.Close();
  listenerArmed_ = false;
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
  use(*found->second.connection);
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
  return static_cast<int16_t>(std::min<size_t>(connections_.size(), INT16_MAX));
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
    if (requestBusy_ && !stopping_) {
      lock.unlock();
      OnWillWait();
      lock.lock();
    }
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

void VLWebServer::OnConnectionEnded(int32_t) { ++endedConnections_; }

void VLWebServer::OnWillWait() {
  std::lock_guard lock(mutex_);
  if (watcher_ == std::this_thread::get_id()) HandOnWatching();
}

void VLWebServer::Wake() {
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(wake_.Get(), &one, sizeof one);
}

void VLWebServer::ClockMoved() {
  {
    std::lock_guard lock(mutex_);
    for (auto& [number, entry] : connections_) entry.connection->ClockMoved();
  }
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(clockMoved_.Get(), &one, sizeof one);  // wakes the watching thread
}

void VLWebServer::ControlLoop() {
  Deadline lingeringFrom{};
  for (;;) {
    threads_->JoinIdle();
    Deadline handOnAt = kNoDeadline;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      if (watcher_ != std::thread::id{} && watcherServingSince_ != kNoDeadline) {
        handOnAt = watcherServingSince_ + kHandOnAfter;
        if (std::chrono::steady_clock::now() >= handOnAt) {
          HandOnWatching();
          handOnAt = kNoDeadline;
        }
      }
      EnsureWaiter();  // again, should the pool have had no thread to give
    }
    // The wake-up descriptor and the lingering set (ignored while -1, or pausing).
    const bool watchLingering = std::chrono::steady_clock::now() >= lingeringFrom;
    std::array<pollfd, 2> entries{{{wake_.Get(), POLLIN, 0}, {watchLingering ? lingering_.Fd() : -1, POLLIN, 0}}};
    Deadline until = std::min({DeadlineAfter(kControlTick), lingering_.Earliest(), handOnAt});
    if (!watchLingering) until = std::min(until, lingeringFrom);
    const int ready = poll(entries.data(), entries.size(), MillisecondsUntil(until));
    if (ready > 0 && (entries[0].revents & POLLIN)) {
      uint64_t count;
      [[maybe_unused]] ssize_t n = read(wake_.Get(), &count, sizeof count);
    }
    if (ready > 0 && entries[1].revents != 0) lingeringFrom = DeadlineAfter(kLingeringPause);
    lingering_.Serve();
  }
}

void VLWebServer::EnsureWaiter() {
  if (stopping_ || watcher_ != std::thread::id{} || waitersComing_ > 0) return;
  if (!listener_.IsOpen() && waitingHeaders_ == 0 && ready_.empty()) return;
  ++waitersComing_;
  try {
    threads_->Run([this] { WaitAndServe(); });
  } catch (const std::system_error&) {
    --waitersComing_;  // the control thread asks again at its next turn
    ++acceptPauses_;
  }
}

void VLWebServer::HandOnWatching() {
  watcher_ = std::thread::id{};
  watcherServingSince_ = kNoDeadline;
  EnsureWaiter();
}

void VLWebServer::ArmListener() {
  if (listenerArmed_ || !listener_.IsOpen() || connections_.size() >= MaxConnections()) return;
  if (std::chrono::steady_clock::now() < backOffUntil_) return;
  listenerArmed_ = Watch(set_.Get(), EPOLL_CTL_ADD, listener_.Fd(), EPOLLIN, kListenerEvent);
}

void VLWebServer::DisarmListener() {
  if (listenerArmed_) Watch(set_.Get(), EPOLL_CTL_DEL, listener_.Fd(), 0, 0);
  listenerArmed_ = false;
}

void VLWebServer::WaitAndServe() {
  {
    std::lock_guard lock(mutex_);
    --waitersComing_;
  }
  while (ClientConnection* connection = NextConnection()) {
    const int32_t number = connection->Number();
    connection->Run();
    Forget(number);
  }
}

void VLWebServer::Forget(int32_t number) {
  std::unique_ptr<ClientConnection> done;
  std::lock_guard lock(mutex_);
  const auto found = connections_.find(number);
  if (found == connections_.end()) return;  // the server's teardown holds it
  done = std::move(found->second.connection);
  connections_.erase(found);
  ArmListener();  // it may have waited at the cap
}

ClientConnection* VLWebServer::NextConnection() {
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock lock(mutex_);
  Deadline idleUntil = DeadlineAfter(options_.idleThreadTime);
  for (;;) {
    if (stopping_) {
      if (watcher_ == self) watcher_ = std::thread::id{};
      return nullptr;
    }
    // One thread watches at a time, the others rest in the pool: events that come while it is
    // busy wait for it, so a busy server takes them in batches instead of waking a thread for each.
    // A thread takes the watching when none has it, before it serves: a ready connection that
    // has to wait then hands it on, and the next thread serves the next ready one.
    if (watcher_ == std::thread::id{}) watcher_ = self;
    // Neither waits: an expired connection closes without an event; a ready one that has to
    // wait hands the watching on first.
    if (ClientConnection* expired = TakeExpired()) return expired;
    if (!ready_.empty()) {
      ClientConnection* next = ready_.front();
      ready_.pop_front();
      if (watcher_ == self) watcherServingSince_ = std::chrono::steady_clock::now();
      return next;
    }
    if (watcher_ != self) return nullptr;
    watcherServingSince_ = kNoDeadline;
    const auto now = std::chrono::steady_clock::now();
    if (now >= idleUntil) {
      // Idle: leave when another thread is coming to watch, or when there is nothing to watch.
      if (waitersComing_ > 0 || (!listener_.IsOpen() && waitingHeaders_ == 0)) {
        watcher_ = std::thread::id{};
        return nullptr;
      }
      idleUntil = DeadlineAfter(options_.idleThreadTime);
    }
    ArmListener();
    Deadline until = idleUntil;
    if (!listenerArmed_ && listener_.IsOpen() && backOffUntil_ > now) until = std::min(until, backOffUntil_);
    int wait = MillisecondsUntil(until);
    if (!headerLimits_.empty()) wait = Sooner(wait, MillisecondsLeft(*options_.clock, headerLimits_.front().until));
    lock.unlock();
    std::array<epoll_event, kEventBatch> events;
    const int count = epoll_wait(set_.Get(), events.data(), kEventBatch, wait);
    lock.lock();
    if (count <= 0) continue;
    idleUntil = DeadlineAfter(options_.idleThreadTime);
    HandleEvents(std::span(events.data(), static_cast<size_t>(count)), lock);
  }
}

void VLWebServer::HandleEvents(std::span<const epoll_event> events, std::unique_lock<std::mutex>& lock) {
  for (const epoll_event& event : events) {
    if (stopping_) return;
    if (event.data.u64 == kStopEvent) continue;
    if (event.data.u64 == kClockEvent) {
      uint64_t count;
      [[maybe_unused]] ssize_t n = read(clockMoved_.Get(), &count, sizeof count);
      continue;  // the loop looks at the header time-outs again
    }
    if (event.data.u64 == kListenerEvent) {
      for (int i = 0; i < kAcceptBatch && AcceptOne(); ++i) {
      }
      continue;
    }
    const auto found = connections_.find(static_cast<int32_t>(event.data.u64 & 0xFFFFFFFF));
    if (found == connections_.end() || found->second.serial != event.data.u64 >> 32 || !found->second.waitingHeader) {
      continue;
    }
    found->second.waitingHeader = false;  // taken by this thread
    ReadHeader(found->second.connection.get(), lock);
  }
}

// Accepts one waiting connection without waiting and puts it, before it runs, into the table (so
// that its handler finds it) and into the set to wait for its header: a header read at once
// would find nothing yet almost every time.
bool VLWebServer::AcceptOne() {
  if (stopping_ || !listener_.IsOpen() || connections_.size() >= MaxConnections()) return false;
  Socket accepted;
  Endpoint peer;
  const int32_t error = AcceptTcp(listener_, Deadline{}, accepted, peer);
  if (error == wsa::kTooManySockets || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
    backOffUntil_ = DeadlineAfter(kAcceptBackOff);
    ++acceptPauses_;
    DisarmListener();
    return false;
  }
  if (error == wsa::kTimedOut) return false;  // none waits
  if (error != 0) return true;                // a failed accept is skipped
  const int32_t number = NextConnectionNumber(lastNumber_, [&](int32_t n) { return connections_.count(n) > 0; });
  lastNumber_ = number;
  const uint32_t serial = ++lastSerial_;
  ServerEvents& events = *this;
  auto connection = std::make_unique<ClientConnection>(number, std::move(accepted), peer.address, events, options_,
                                                       TimeoutAt(*options_.clock, options_.headerTimeout));
  const int fd = connection->Fd();
  const Deadline until = connection->HeaderDeadline();
  if (!Watch(set_.Get(), EPOLL_CTL_ADD, fd, kHeaderEvents, (uint64_t{serial} << 32) | static_cast<uint32_t>(number))) {
    return true;  // closes it
  }
  connections_.emplace(number, Entry{std::move(connection), serial, true});
  if (connections_.size() >= MaxConnections()) DisarmListener();
  headerLimits_.push_back({until, number, serial});
  ++waitingHeaders_;
  return true;
}

void VLWebServer::ReadHeader(ClientConnection* connection, std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  const RequestReader::Progress progress = connection->ReadHeader();
  lock.lock();
  if (ClientConnection* ready = AfterRead(connection, progress)) ready_.push_back(ready);
}

ClientConnection* VLWebServer::TakeExpired() {
  const auto now = options_.clock->Monotonic();
  while (!headerLimits_.empty()) {
    const HeaderLimit limit = headerLimits_.front();
    const auto found = connections_.find(limit.number);
    const bool current = found != connections_.end() && found->second.serial == limit.serial;
    // A connection being read by a thread is that thread's to close when its time is up (AfterRead).
    if (current && !found->second.running && limit.until > now) return nullptr;
    headerLimits_.pop_front();
    if (current && found->second.waitingHeader) {
      found->second.waitingHeader = false;
      found->second.running = true;
      --waitingHeaders_;
      return found->second.connection.get();
    }
  }
  return nullptr;
}

ClientConnection* VLWebServer::AfterRead(ClientConnection* connection, RequestReader::Progress progress) {
  const auto found = connections_.find(connection->Number());
  if (found == connections_.end()) return nullptr;  // the server's teardown holds it
  Entry& entry = found->second;
  const bool due = options_.clock->Monotonic() >= connection->HeaderDeadline();
  if (progress == RequestReader::Progress::Waiting && !due && !stopping_) {
    const uint64_t data = (uint64_t{entry.serial} << 32) | static_cast<uint32_t>(connection->Number());
    if (Watch(set_.Get(), EPOLL_CTL_MOD, connection->Fd(), kHeaderEvents, data)) {
      entry.waitingHeader = true;
      return nullptr;
    }
  }
  entry.running = true;
  --waitingHeaders_;
  return connection;  // complete, or to be closed
}

}  // namespace vorlane
