/*
 * Turns blocks and plain bytes into views and sends them in one of two ways: Send keeps going
 * until everything is out or an error comes, and SendWithoutWaiting makes one attempt through
 * SendOnce. The views point into the caller's data, which must stay alive and unchanged during the
 * call.
 */
#include "sockserver/data_sender.h"

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "platform/net/socket_errors.h"

namespace vorlane {
namespace {

// A stream part is a few pieces: their views fit on the stack.
constexpr size_t kOnStack = 8;

class BlockViews {
 public:
  // The bytes of the block from `from` on, empty pieces left out.
  BlockViews(const StreamBlock& block, size_t from) {
    for (const auto& piece : block) {
      if (!piece || piece->size() <= from) {
        // With pieces of 100, 50 and 80 bytes and from = 120, the first is skipped and leaves 20,
        // the second gives its last 30 bytes, and the third goes whole.
        from -= piece ? piece->size() : 0;
        continue;
      }
      Add(ByteView(*piece).subspan(from));
      from = 0;
    }
  }
  std::span<const ByteView> Views() const {
    return many_.empty() ? std::span<const ByteView>(few_.data(), count_) : std::span<const ByteView>(many_);
  }

 private:
  void Add(ByteView view) {
    if (count_ < kOnStack && many_.empty()) {
      few_[count_++] = view;
      return;
    }
    // The ninth view moves the first eight to the vector, which holds them all from then on.
    if (many_.empty()) many_.assign(few_.begin(), few_.begin() + static_cast<std::ptrdiff_t>(count_));
    many_.push_back(view);
  }

  std::array<ByteView, kOnStack> few_;
  size_t count_ = 0;
  std::vector<ByteView> many_;
};

}  // namespace

int32_t DataSender::Send(const StreamBlock& block, size_t from) {
  return SendAllWhileProgressing(socket_, BlockViews(block, from).Views(), timeout_);
}

int32_t DataSender::Send(const Bytes& bytes, size_t from) {
  // Clamped because subspan needs an offset within the data.
  const ByteView view = ByteView(bytes).subspan(std::min(from, bytes.size()));
  return SendAllWhileProgressing(socket_, std::span(&view, 1), timeout_);
}

DataSender::Attempt DataSender::SendWithoutWaiting(const StreamBlock& block) {
  const BlockViews views(block, 0);
  std::array<iovec, kOnStack> iov;
  size_t count = 0;
  for (const ByteView& view : views.Views()) {
    if (count == iov.size()) break;  // the rest goes with the connection's thread
    iov[count++] = {const_cast<uint8_t*>(view.data()), view.size()};
  }
  return SendOnce(std::span(iov.data(), count));
}

DataSender::Attempt DataSender::SendWithoutWaiting(const Bytes& bytes, bool last) {
  iovec iov{const_cast<uint8_t*>(bytes.data()), bytes.size()};
  return SendOnce(std::span(&iov, bytes.empty() ? 0 : 1), last ? MSG_MORE : 0);
}

DataSender::Attempt DataSender::SendOnce(std::span<iovec> iov, int flags) {
  if (iov.empty()) return {};
  msghdr message{};
  message.msg_iov = iov.data();
  message.msg_iovlen = iov.size();
  for (;;) {
    // MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE that could end the
    // process.
    const ssize_t sent = ::sendmsg(socket_.Fd(), &message, MSG_NOSIGNAL | MSG_DONTWAIT | flags);
    if (sent >= 0) return {static_cast<size_t>(sent), 0};
    if (errno == EINTR) continue;
    // A full socket counts as nothing sent and no error, so the caller can send the rest later.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {};
    return {0, LastSocketError()};
  }
}

}  // namespace vorlane
