/*
 * Sends bytes and collects replies over one TCP connection, cutting each wait into short slices so
 * that the injected clock is read between them. Received bytes go into the reply reader, which
 * hands back complete replies and keeps what is left for the next call. A time-out of a slice only
 * leads to another round; other socket errors end the operation. Connect has to succeed before
 * Write, which raises on a closed socket.
 */
#include "tools/line_connection.h"

#include "platform/core/errors.h"
#include "platform/net/ipv4.h"
#include "platform/net/socket_errors.h"

namespace vorlane {

namespace {

using namespace std::chrono_literals;

// How long one socket wait lasts before the clock is read again.
constexpr auto kLineSlice = 20ms;

[[noreturn]] void RaiseSocketError(int32_t number) { RaiseError(number, SocketErrorText(number)); }

}  // namespace

bool LineConnection::Connect(const std::string& host, uint16_t port, std::chrono::milliseconds limit) {
  Close();
  uint32_t address = 0;
  if (ResolveIpv4(host, address) != 0) return false;
  // Stays local until the connection stands, so a failed attempt leaves the object closed.
  Socket socket;
  if (StartConnectTcp({address, port}, socket) != 0) return false;
  const auto start = clock_.Monotonic();
  for (;;) {
    const int32_t error = WaitConnected(socket, DeadlineAfter(kLineSlice));
    if (error == 0) break;
    // Checked after a slice, so even a limit of zero allows one wait.
    if (error != wsa::kTimedOut || clock_.Monotonic() - start > limit) return false;
  }
  socket_ = std::move(socket);
  return true;
}

void LineConnection::Write(std::string_view bytes, size_t pieceSize, std::chrono::milliseconds stallLimit) {
  if (!socket_.IsOpen()) RaiseSocketError(wsa::kNotConnected);
  // Zero means no piece limit: everything left is offered at once.
  if (pieceSize == 0) pieceSize = bytes.size();
  auto lastProgress = clock_.Monotonic();
  while (!bytes.empty()) {
    const size_t offer = std::min(pieceSize, bytes.size());
    const SendResult sent =
        SendSome(socket_, ByteView(reinterpret_cast<const uint8_t*>(bytes.data()), offer), DeadlineAfter(kLineSlice));
    if (sent.bytes > 0) {
      bytes.remove_prefix(sent.bytes);
      // Each accepted byte restarts the stall time, so a slow but steady transfer may last longer
      // than stallLimit in total.
      lastProgress = clock_.Monotonic();
    } else if (sent.error != wsa::kTimedOut) {
      RaiseSocketError(sent.error);
    } else if (clock_.Monotonic() - lastProgress > stallLimit) {
      RaiseSocketError(wsa::kTimedOut);
    }
  }
}

std::optional<ProtocolReply> LineConnection::ReadReply(std::chrono::milliseconds limit) {
  const auto start = clock_.Monotonic();
  // The limit is checked after each wait, never before the first: a reply that came in time is
  // taken even when this thread was slow to look for it.
  bool late = false;
  for (;;) {
    // Asked before the socket, so a reply left over from an earlier read returns without waiting,
    // and bytes from the last slice still count when late is set.
    if (auto reply = reader_.Next()) return reply;
    if (reader_.Overflowed() || peerClosed_ || !socket_.IsOpen() || late) return std::nullopt;
    char buffer[4096];
    const ReceiveResult received =
        ReceiveSome(socket_, std::span(reinterpret_cast<uint8_t*>(buffer), sizeof buffer), DeadlineAfter(kLineSlice));
    if (received.bytes > 0) {
      reader_.Append(std::string_view(buffer, received.bytes));
    } else if (received.Closed()) {
      // Does not return yet: the next round first takes a reply that is already complete in the
      // reader.
      peerClosed_ = true;
    } else if (received.error != wsa::kTimedOut) {
      RaiseSocketError(received.error);
    }
    late = clock_.Monotonic() - start > limit;
  }
}

void LineConnection::Close() {
  socket_.Close();
  // Drops unread bytes, which would otherwise be taken for the first reply of the next connection.
  reader_.Clear();
  peerClosed_ = false;
}

}  // namespace vorlane
