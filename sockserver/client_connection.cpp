/*
 * Serves one connection on one thread while other threads hand it answers. Run raises the request,
 * AwaitAnswer turns what SetReply, QueueFrame and Defer recorded into a state, and SendReply or
 * RunStream sends until Close. The state, the flags and the queue are shared under mutex_, and
 * changed_ wakes the connection's thread. Calls into server_ are made with mutex_ released, so a
 * handler can call back into the connection without a deadlock.
 */
#include "sockserver/client_connection.h"

#include "sockserver/data_sender.h"
#include "sockserver/time_outs.h"

namespace vorlane {
ClientConnection::ClientConnection(int32_t number, Socket socket, uint32_t peerAddress, ServerEvents& server,
                                   const WebServerOptions& options, Deadline headerDeadline)
    : number_(number),
      peerAddress_(peerAddress),
      server_(server),
      options_(options),
      headerDeadline_(headerDeadline),
      socket_(std::move(socket)) {}

void ClientConnection::SetReply(Bytes bytes) {
  std::lock_guard lock(mutex_);
  // The first reply wins; later ones are dropped.
  if (reply_) return;
  // During the request the reply is only stored, as AwaitAnswer looks for it afterwards. A
  // deferred connection is already waiting, so there the state moves and the thread is woken.
  if (state_ == State::InRequest) {
    reply_ = std::move(bytes);
  } else if (state_ == State::Deferred) {
    reply_ = std::move(bytes);
    state_ = State::Replying;
    changed_.notify_all();
  }
}

void ClientConnection::QueueFrame(StreamBlock block) {
  std::lock_guard lock(mutex_);
  // SendNow leaves the block untouched when it returns false, so it can still be queued below.
  if (state_ == State::Streaming && SendNow(block)) return;
  if (state_ == State::InRequest || state_ == State::Streaming) {
    streaming_ = true;
    frames_.Push(std::move(block));
  } else if (state_ == State::Deferred) {
    streaming_ = true;
    frames_.Push(std::move(block));
    state_ = State::Streaming;
    SetNoDelay(socket_);
  } else {
    return;
  }
  changed_.notify_all();
}

bool ClientConnection::IsQueueFull() {
  std::lock_guard lock(mutex_);
  return frames_.IsFull();
}

void ClientConnection::Defer() {
  std::lock_guard lock(mutex_);
  if (state_ == State::InRequest) deferred_ = true;
}

bool ClientConnection::HasEnded() {
  std::lock_guard lock(mutex_);
  return ended_;
}

void ClientConnection::Abort() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  // The shutdown ends a send that is blocked in the kernel, which the notify below cannot reach.
  ShutdownBoth(socket_);
  changed_.notify_all();
}

void ClientConnection::ClockMoved() {
  std::lock_guard lock(mutex_);
  changed_.notify_all();
}

void ClientConnection::Run() {
  bool delivered = false;
  {
    std::lock_guard lock(mutex_);
    if (reader_.Complete() && !stopping_) {
      state_ = State::InRequest;
      delivered = true;
    }
  }
  if (!delivered) {
    Close(false);
  } else {
    server_.OnRequest(reader_.Header(), number_);
    switch (AwaitAnswer()) {
      case State::Replying: SendReply(); break;
      case State::Streaming: RunStream(); break;
      default: Close(true); break;
    }
  }
  {
    std::lock_guard lock(mutex_);
    // Set, and the lock released, before the server is told, because the object may be freed
    // during that call.
    ended_ = true;
  }
  server_.OnConnectionEnded(number_);
}

// After the Request event: a stream wins over a reply; a deferred connection waits for either.
ClientConnection::State ClientConnection::AwaitAnswer() {
  std::unique_lock lock(mutex_);
  if (stopping_) {
    state_ = State::Closed;
  } else if (streaming_) {
    state_ = State::Streaming;
    SetNoDelay(socket_);  // each part goes out whole at once; a reply is pushed by its close
  } else if (reply_) {
    state_ = State::Replying;
  } else if (deferred_) {
    state_ = State::Deferred;
    const Deadline until = TimeoutAt(*options_.clock, options_.deferredReplyTimeout);
    lock.unlock();
    server_.OnWillWait();
    lock.lock();
    // An answer may have come while the lock was released, so the state is tested before sleeping.
    // A wake can also mean a moved clock, so the time is read again each turn.
    while (state_ == State::Deferred && !stopping_ && options_.clock->Monotonic() < until) {
      changed_.wait_for(lock, TimeLeft(*options_.clock, until));
    }
    if (state_ == State::Deferred || stopping_) state_ = State::Closed;
  } else {
    state_ = State::Closed;
  }
  return state_;
}

void ClientConnection::SendReply() {
  Bytes reply;
  {
    std::lock_guard lock(mutex_);
    // Moving the bytes out leaves the optional engaged, so a later SetReply is still ignored.
    reply = std::move(*reply_);
  }
  // Most replies fit the socket at once, and their end leaves with the close's FIN; only a client
  // that falls behind is waited for.
  DataSender sender(socket_, options_.sendTimeout);
  const DataSender::Attempt attempt = sender.SendWithoutWaiting(reply, true);
  bool sent = attempt.error == 0 && attempt.sent == reply.size();
  if (attempt.error == 0 && !sent) {
    server_.OnWillWait();
    // Goes on where the first attempt stopped: if 60,000 of 100,000 bytes were taken, it sends
    // from byte 60,000.
    sent = sender.Send(reply, attempt.sent) == 0;
  }
  Close(sent);
}

bool ClientConnection::SendNow(StreamBlock& block) {
  // These tests keep one writer on the socket and the parts in order: nothing may overtake a part
  // being sent, half sent or queued.
  if (stopping_ || streamEnded_ || sending_ || begun_ || sendFailed_ || !frames_.Empty()) return false;
  size_t size = 0;
  for (const StreamPiece& piece : block) size += piece ? piece->size() : 0;
  const DataSender::Attempt attempt = DataSender(socket_, options_.sendTimeout).SendWithoutWaiting(block);
  if (attempt.error != 0) {
    // A failure still counts as handled: the part is dropped, and the woken thread ends the
    // stream.
    sendFailed_ = true;
  } else if (attempt.sent < size) {
    begun_ = std::move(block);
    begunSent_ = attempt.sent;
  } else {
    // No notify is needed: the thread wakes at the old idle time, sees the later one and waits
    // again.
    idleUntil_ = TimeoutAt(*options_.clock, options_.streamIdleTimeout);
    return true;
  }
  changed_.notify_all();
  return true;
}

bool ClientConnection::NextPart(StreamBlock& block, size_t& sent) {
  std::unique_lock lock(mutex_);
  sending_ = false;
  for (;;) {
    if (stopping_) break;
    if (sendFailed_) break;
    // The rest of a half-sent part goes before queued ones, or the client would get two parts
    // mixed.
    if (begun_) {
      block = std::move(*begun_);
      begun_.reset();
      sent = begunSent_;
      // Stays set while the thread sends without the lock, so callers queue their parts until the
      // next NextPart clears it.
      sending_ = true;
      return true;
    }
    if (auto next = frames_.Pop()) {
      block = std::move(*next);
      sent = 0;
      sending_ = true;
      return true;
    }
    // Counted from the last part sent, by this thread or by a caller.
    if (options_.clock->Monotonic() >= idleUntil_) break;
    changed_.wait_for(lock, TimeLeft(*options_.clock, idleUntil_));
  }
  streamEnded_ = true;
  const bool raise = !stopping_;
  lock.unlock();
  if (raise) server_.OnEndStream(number_);
  return false;
}

void ClientConnection::RunStream() {
  server_.OnWillWait();
  DataSender sender(socket_, options_.sendTimeout);
  {
    std::lock_guard lock(mutex_);
    idleUntil_ = TimeoutAt(*options_.clock, options_.streamIdleTimeout);
  }
  StreamBlock block;
  size_t sent = 0;
  while (NextPart(block, sent)) {
    const bool ok = sender.Send(block, sent) == 0;
    block.clear();
    std::lock_guard lock(mutex_);
    if (!ok) {
      sendFailed_ = true;
    } else {
      idleUntil_ = TimeoutAt(*options_.clock, options_.streamIdleTimeout);
    }
  }
  Close(false);
}

void ClientConnection::Close(bool linger) {
  Socket socket;
  {
    std::lock_guard lock(mutex_);
    state_ = State::Closed;
    linger = linger && !stopping_;
    // Taken out under the lock, so a later Abort does not touch this descriptor. Unless it is
    // handed on to linger, the socket closes on return, outside the lock.
    socket = std::move(socket_);
  }
  if (linger && ShutdownWrite(socket) == 0) server_.OnLinger(std::move(socket));
}

}  // namespace vorlane
