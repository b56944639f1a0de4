#include "sockserver/client_connection.h"

#include "sockserver/data_sender.h"
#include "sockserver/request_reader.h"

namespace vorlane {
ClientConnection::ClientConnection(int32_t number, Socket socket, uint32_t peerAddress, ServerEvents& server,
                                   const WebServerOptions& options, Deadline headerDeadline)
    : number_(number),
      peerAddress_(peerAddress),
      server_(server),
      options_(options),
      headerDeadline_(headerDeadline),
      socket_(std::move(socket)) {}

void ClientConnection::Start(ThreadPool& threads) {
  threads.Run([this] { Run(); });
}

void ClientConnection::SetReply(Bytes bytes) {
  std::lock_guard lock(mutex_);
  if (reply_) return;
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
  if (state_ == State::InRequest || state_ == State::Streaming) {
    streaming_ = true;
    frames_.Push(std::move(block));
  } else if (state_ == State::Deferred) {
    streaming_ = true;
    frames_.Push(std::move(block));
    state_ = State::Streaming;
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
  ShutdownBoth(socket_);
  changed_.notify_all();
}

void ClientConnection::Run() {
  SetNoDelay(socket_);
  RequestReader reader;
  const bool read = reader.Read(socket_, headerDeadline_);
  bool delivered = false;
  {
    std::lock_guard lock(mutex_);
    if (read && !stopping_) {
      state_ = State::InRequest;
      delivered = true;
    }
  }
  if (!delivered) {
    Close(false);
  } else {
    server_.OnRequest(reader.Header(), number_);
    switch (AwaitAnswer()) {
      case State::Replying: SendReply(); break;
      case State::Streaming: RunStream(); break;
      default: Close(true); break;
    }
  }
  {
    std::lock_guard lock(mutex_);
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
  } else if (reply_) {
    state_ = State::Replying;
  } else if (deferred_) {
    state_ = State::Deferred;
    const Deadline until = DeadlineAfter(options_.deferredReplyTimeout);
    changed_.wait_until(lock, until, [&] { return state_ != State::Deferred || stopping_; });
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
    reply = std::move(*reply_);
  }
  const bool sent = DataSender(socket_, options_.sendTimeout).Send(reply) == 0;
  Close(sent);
}

void ClientConnection::RunStream() {
  DataSender sender(socket_, options_.sendTimeout);
  Deadline idleUntil = DeadlineAfter(options_.streamIdleTimeout);
  for (;;) {
    std::optional<StreamBlock> block;
    {
      std::unique_lock lock(mutex_);
      // The predicate is checked again once the time is up, so a part queued at that moment goes out.
      changed_.wait_until(lock, idleUntil, [&] { return stopping_ || !frames_.Empty(); });
      if (stopping_) break;
      block = frames_.Pop();
    }
    if (!block || sender.Send(*block) != 0) {
      server_.OnEndStream(number_);
      break;
    }
    idleUntil = DeadlineAfter(options_.streamIdleTimeout);
  }
  Close(false);
}

void ClientConnection::Close(bool linger) {
  Socket socket;
  {
    std::lock_guard lock(mutex_);
    state_ = State::Closed;
    linger = linger && !stopping_;
    socket = std::move(socket_);
  }
  if (linger && ShutdownWrite(socket) == 0) server_.OnLinger(std::move(socket));
}

}  // namespace vorlane
