#include "tools/ftp_data_connection.h"

#include "platform/net/socket_errors.h"

namespace vorlane {

namespace {

using namespace std::chrono_literals;

// How long one socket wait lasts before the clock and the stop check are read again.
constexpr auto kSlice = 20ms;

}  // namespace

void FtpDataConnection::StartConnect(Endpoint to) {
  Close();
  state_ = StartConnectTcp(to, socket_) == 0 ? State::Connecting : State::Failed;
}

int32_t FtpDataConnection::Listen(uint32_t localAddress, uint32_t server, Endpoint& listening) {
  Close();
  int32_t error = ListenTcp({localAddress, 0}, 4, socket_);
  if (error == 0) error = LocalEndpoint(socket_, listening);
  if (error != 0) {
    Close();
    return error;
  }
  server_ = server;
  state_ = State::Listening;
  return 0;
}

void FtpDataConnection::Progress() {
  if (state_ == State::Connecting) {
    const int32_t error = vorlane::WaitConnected(socket_, DeadlineAfter(kSlice));
    if (error == 0) {
      state_ = State::Connected;
    } else if (error != wsa::kTimedOut) {
      socket_.Close();
      state_ = State::Failed;
    }
  } else if (state_ == State::Listening) {
    Socket connection;
    Endpoint peer;
    const int32_t error = AcceptTcp(socket_, DeadlineAfter(kSlice), connection, peer);
    if (error == 0 && peer.address == server_) {
      socket_ = std::move(connection);  // the listener closes: one connection a transfer
      state_ = State::Connected;
    } else if (error != 0 && error != wsa::kTimedOut) {
      socket_.Close();
      state_ = State::Failed;
    }
    // A connection from any other address closes as `connection` goes.
  }
}

bool FtpDataConnection::WaitConnected(Limit limit, const Stop& stop) {
  const auto start = clock_.Monotonic();
  // The clock is read after each wait, so a connection made in time counts however late it is seen.
  bool late = false;
  for (;;) {
    if (state_ == State::Connected) return true;
    if (state_ != State::Connecting && state_ != State::Listening) return false;
    if (stop() || late) return false;
    Progress();
    late = clock_.Monotonic() - start > limit;
  }
}

void FtpDataConnection::ReceiveAll(Bytes& into, Limit idleLimit, const Stop& stop) {
  auto lastActivity = clock_.Monotonic();
  uint8_t buffer[65536];
  for (;;) {
    if (state_ == State::Connected) {
      const ReceiveResult received = ReceiveSome(socket_, buffer, DeadlineAfter(kSlice));
      if (received.bytes > 0) {
        into.insert(into.end(), buffer, buffer + received.bytes);
        lastActivity = clock_.Monotonic();
      } else if (received.error != wsa::kTimedOut) {
        return;  // the end of the stream, or a failed connection
      }
    } else if (state_ == State::Connecting || state_ == State::Listening) {
      Progress();
    } else {
      return;
    }
    if (stop() || clock_.Monotonic() - lastActivity > idleLimit) return;
  }
}

void FtpDataConnection::SendAll(std::span<const uint8_t> bytes, Limit stallLimit, const Stop& stop) {
  if (state_ != State::Connected) return;
  auto lastProgress = clock_.Monotonic();
  while (!bytes.empty()) {
    const SendResult sent = SendSome(socket_, bytes.first(std::min(bytes.size(), kPieceSize)), DeadlineAfter(kSlice));
    if (sent.bytes > 0) {
      bytes = bytes.subspan(sent.bytes);
      lastProgress = clock_.Monotonic();
    } else if (sent.error != wsa::kTimedOut) {
      return;  // the server closed the connection
    }
    if (stop() || clock_.Monotonic() - lastProgress > stallLimit) return;
  }
}

void FtpDataConnection::Close() {
  socket_.Close();
  state_ = State::None;
  server_ = 0;
}

}  // namespace vorlane
