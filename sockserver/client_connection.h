// One accepted connection. The server reads its request header as it arrives, without a thread
// waiting for it; then, on a thread of the server's pool, the connection hands the header to the
// server and sends one reply, waits for a deferred one, or runs a stream until it ends.
// A stream part that finds the connection's thread idle and nothing waiting is sent at once by
// the caller, as far as the socket takes it without waiting; the thread sends the rest, so it
// wakes only for a client that falls behind, an end or its idle time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/data/bytes.h"
#include "platform/net/socket.h"
#include "sockserver/frame_queue.h"
#include "sockserver/request_reader.h"
#include "sockserver/server_events.h"
#include "sockserver/server_options.h"
#include "sockserver/web_server.h"

namespace vorlane {

class ClientConnection {
 public:
  enum class State { Reading, InRequest, Deferred, Replying, Streaming, Closed };

  ClientConnection(int32_t number, Socket socket, uint32_t peerAddress, ServerEvents& server,
                   const WebServerOptions& options, Deadline headerDeadline);
  ClientConnection(const ClientConnection&) = delete;
  ClientConnection& operator=(const ClientConnection&) = delete;

  // Before Run, on one thread at a time: takes what has arrived of the request header.
  RequestReader::Progress ReadHeader() { return reader_.ReadAvailable(socket_); }
  // Before Run: the socket's descriptor, to watch for the header.
  int Fd() const { return socket_.Fd(); }
  Deadline HeaderDeadline() const { return headerDeadline_; }

  // Serves the connection on the calling thread to its end: raises the request once its header is
  // complete, else closes it. Telling the server that it ended is the last thing it does: the
  // server may free it from then on, not before.
  void Run();

  int32_t Number() const { return number_; }
  uint32_t PeerAddress() const { return peerAddress_; }

  // The members of the server that name this connection. Calls that do not fit the state are
  // ignored.
  void SetReply(Bytes bytes);
  void QueueFrame(StreamBlock block);
  bool IsQueueFull();
  void Defer();
  // True once the connection has finished its work.
  bool HasEnded();

  // The server stops: raise nothing more, wake every wait, end the thread soon.
  void Abort();
  // The clock was moved: its waits look at it again.
  void ClockMoved();

 private:
  State AwaitAnswer();
  void SendReply();
  void RunStream();
  // The next part for the thread to send, with the bytes of it already sent; false when the
  // stream ends (stopping, a failed send or its idle time).
  bool NextPart(StreamBlock& block, size_t& sent);
  // Under mutex_: sends the part now without waiting when the thread is idle and nothing waits;
  // false when it must be queued instead.
  bool SendNow(StreamBlock& block);
  // Ends the connection; after a reply the server closes the socket gently (OnLinger), so that
  // the client reads all of it.
  void Close(bool linger);

  const int32_t number_;
  const uint32_t peerAddress_;
  ServerEvents& server_;
  const WebServerOptions& options_;
  const Deadline headerDeadline_;
  RequestReader reader_;

  std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::Reading;
  bool stopping_ = false;
  bool streaming_ = false;
  bool deferred_ = false;
  bool ended_ = false;
  std::optional<Bytes> reply_;
  FrameQueue frames_;
  // Stream sending, under mutex_: the thread is in a send; a part begun by a caller and the bytes
  // of it sent; a send of a caller failed; the stream has ended; when it ends for want of parts.
  bool sending_ = false;
  bool streamEnded_ = false;
  std::optional<StreamBlock> begun_;
  size_t begunSent_ = 0;
  bool sendFailed_ = false;
  Deadline idleUntil_{};
  // Closed or handed on by the connection's own thread only, under mutex_; used without the lock
  // by that thread.
  Socket socket_;
};

}  // namespace vorlane
