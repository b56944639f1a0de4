// VLWebServer: the socket web server. One thread of a pool of reused threads at a time watches the
// connections: it waits on an epoll set that holds the listener and the connections whose request
// header is still arriving, takes what the set reports in batches, accepts connections and reads
// what has arrived of headers. Connections whose header is complete wait in a ready list, and the
// watching thread serves them itself (ClientConnection): a reply that goes out at once costs no
// other thread. Before a connection waits (a deferred reply, a slow client, a stream, the request
// turn) its thread hands the watching on to another, as the control thread does when a request
// event keeps it longer than a moment. A thread whose connection has ended watches again, serves
// a ready connection, or rests in the pool. The control thread also closes the sockets that linger
// after a reply and joins threads that ended.
#pragma once

#include <sys/epoll.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/socket.h"
#include "platform/files/unique_fd.h"
#include "sockserver/client_connection.h"
#include "sockserver/lingering_sockets.h"
#include "sockserver/request_reader.h"
#include "sockserver/server_events.h"
#include "sockserver/server_options.h"
#include "sockserver/thread_pool.h"
#include "sockserver/web_server.h"

namespace vorlane {

// The number after `last`: past 2147483647 it wraps to 1; numbers in use are skipped.
int32_t NextConnectionNumber(int32_t last, const std::function<bool(int32_t)>& inUse);

class VLWebServer final : public IVLWebServer, private ServerEvents {
 public:
  // Throws ComError 429 when the control thread or its wake-up descriptor cannot be made.
  explicit VLWebServer(WebServerOptions options = {});
  // Closes the listener, wakes every wait and joins every thread; no event is raised once it has
  // begun. Must not run inside one of the server's own events.
  ~VLWebServer() override;

  void Listen(const std::string& address, int32_t port) override;
  void SendData(int32_t socket, const std::string& output) override;
  void Disconnect() override;
  std::string ClientAddress(int32_t socket) override;
  int32_t LastError() override;
  uint32_t Parameter(int32_t index) override;
  void Parameter(int32_t index, uint32_t value) override;
  void Shutdown() override;
  void SendByteData(int32_t socket, Bytes data) override;
  int16_t Connections() override;
  void SendStreamData(int32_t socket, StreamBlock data) override;
  int32_t BufferEmpty(int32_t socket) override;
  void CloseStream(int32_t socket) override;
  int16_t SocketStatus(int32_t socket) override;
  void DeferReply(int32_t socket) override;
  int32_t Advise(std::shared_ptr<VLWebServerEvents> sink) override;
  void Unadvise(int32_t cookie) override;

  // The port the listener is bound to, 0 when not listening (a Listen on port 0 takes a free one).
  uint16_t ListeningPort();
  // Connections whose work has finished since the server was made; counted after HasEnded holds,
  // so SocketStatus gives 0 for each of them once the count shows it.
  int64_t EndedConnections() const { return endedConnections_; }
  // How many times accepting paused because descriptors or threads ran out.
  uint32_t AcceptPauses() const { return acceptPauses_; }
  // Looks at the clock of the time-outs again at once: for a clock moved by hand, after each move.
  void ClockMoved();

 private:
  void OnRequest(const std::string& header, int32_t number) override;
  void OnEndStream(int32_t number) override;
  void OnError(int32_t code) override;
  void OnLinger(Socket socket) override;
  void OnConnectionEnded(int32_t number) override;
  void OnWillWait() override;

  template <class F>
  void Raise(F&& deliver);
  void CloseListener();
  void Wake();
  void ControlLoop();
  // Under mutex_: asks the pool for a thread to watch when none watches or is coming and there is
  // something to watch.
  void EnsureWaiter();
  // Under mutex_: the watching thread lets go of it, and another is asked for.
  void HandOnWatching();
  // Under mutex_: the set reports the listener while the server may accept: not at the cap, not
  // while accepting pauses.
  void ArmListener();
  void DisarmListener();
  // A pool job: serves the connections NextConnection gives, one after another.
  void WaitAndServe();
  // The next connection to run: an expired or ready one, or else, for the watching thread, the set
  // is waited on, accepting connections and reading headers, until one is ready: its header
  // complete, or its client gone or out of time (it then closes without an event). Null when
  // stopping, when another thread watches and nothing is ready, or when the thread has been idle
  // for its idle time and there is nothing to watch.
  ClientConnection* NextConnection();
  // Under mutex_: takes a batch of the set's events.
  void HandleEvents(std::span<const epoll_event> events, std::unique_lock<std::mutex>& lock);
  // Under mutex_: false when no connection waits or none may be accepted now.
  bool AcceptOne();
  // Under mutex_, a connection taken from the set by the calling thread: reads its header without
  // the lock and puts it on the ready list or back into the set.
  void ReadHeader(ClientConnection* connection, std::unique_lock<std::mutex>& lock);
  // Under mutex_: a connection whose header time has passed while it waited in the set.
  ClientConnection* TakeExpired();
  // Under mutex_, a connection taken from the set: back into it, or null when it may run.
  ClientConnection* AfterRead(ClientConnection* connection, RequestReader::Progress progress);
  void Forget(int32_t number);
  size_t MaxConnections() const;
  // Runs `use` on the connection under the table lock; false when the number is unknown.
  template <class F>
  bool WithConnection(int32_t number, F&& use);

  struct Entry {
    std::unique_ptr<ClientConnection> connection;
    uint32_t serial = 0;         // tells events of an earlier connection of the same number apart
    bool waitingHeader = false;  // in the set, taken by no thread
    bool running = false;        // its header is done with: complete, or it is to be closed
  };
  struct HeaderLimit {
    Deadline until;
    int32_t number;
    uint32_t serial;
  };

  const WebServerOptions options_;

  std::mutex controlMutex_;  // Listen, Disconnect and Shutdown one at a time
  std::atomic<int32_t> lastError_{0};
  std::atomic<uint32_t> acceptPauses_{0};
  std::atomic<int64_t> endedConnections_{0};

  std::mutex mutex_;  // everything below up to the request turn
  Socket listener_;
  bool listenerArmed_ = false;  // the listener is in the set
  Deadline backOffUntil_{};     // accepting pauses until then after descriptors ran out
  bool shutDown_ = false;
  std::map<int32_t, Entry> connections_;
  std::deque<HeaderLimit> headerLimits_;  // in the order accepted, so by time limit
  size_t waitingHeaders_ = 0;             // connections whose header is not complete
  std::deque<ClientConnection*> ready_;   // to run, in the order their headers completed
  std::thread::id watcher_;               // the thread that watches, none when default
  Deadline watcherServingSince_ = kNoDeadline;  // when the watching thread began to serve
  size_t waitersComing_ = 0;              // watching jobs handed to the pool that have not begun
  uint32_t lastSerial_ = 0;
  int32_t lastNumber_;
  std::atomic<bool> stopping_{false};  // set under the lock, read also without it

  std::mutex requestMutex_;
  std::condition_variable requestFree_;
  bool requestBusy_ = false;

  std::mutex sinksMutex_;
  std::vector<std::pair<int32_t, std::shared_ptr<VLWebServerEvents>>> sinks_;
  int32_t lastCookie_ = 0;

  LingeringSockets lingering_;
  std::optional<ThreadPool> threads_;
  UniqueFd wake_;  // eventfd of the control thread
  UniqueFd set_;   // epoll set of the listener and the headers still arriving
  UniqueFd stop_;  // eventfd in the set: readable once the server stops
  UniqueFd clockMoved_;  // eventfd in the set: readable after ClockMoved until the watcher reads it
  std::thread control_;
};

}  // namespace vorlane
