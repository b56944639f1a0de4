/*
 * Collects a request header in a fixed buffer, over as many receives as it takes. ReadAvailable
 * reads until the header is complete or the socket has no more, and Received looks for the blank
 * line that ends it.
 */
#include "sockserver/request_reader.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace vorlane {

bool RequestReader::Received(size_t count) {
  if (Complete()) return true;
  const size_t before = received_;
  received_ = std::min(received_ + count, buffer_.size());
  // The blank line may straddle the previous receive: look back three bytes.
  constexpr std::string_view kBlankLine = "\r\n\r\n";
  const std::string_view seen(reinterpret_cast<const char*>(buffer_.data()), received_);
  // With 10 bytes seen before, the search starts at 7, so a blank line begun in bytes 7 to 9 is
  // found.
  const size_t from = before >= kBlankLine.size() - 1 ? before - (kBlankLine.size() - 1) : 0;
  const size_t at = seen.find(kBlankLine, from);
  if (at != std::string_view::npos) {
    headerLength_ = at + kBlankLine.size();
  } else if (received_ == buffer_.size()) {
    // A full buffer without a blank line counts as a complete header, which ends the reading.
    headerLength_ = received_;
  }
  return Complete();
}

std::string RequestReader::Header() const {
  return std::string(reinterpret_cast<const char*>(buffer_.data()), headerLength_);
}

RequestReader::Progress RequestReader::ReadAvailable(const Socket& socket) {
  while (!Complete()) {
    const std::span<uint8_t> space = Space();
    const ssize_t n = ::recv(socket.Fd(), space.data(), space.size(), MSG_DONTWAIT);
    if (n > 0) {
      Received(static_cast<size_t>(n));
    } else if (n == 0) {
      return Progress::Ended;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return Progress::Waiting;
    } else if (errno != EINTR) {
      return Progress::Ended;
    }
  }
  return Progress::Complete;
}

}  // namespace vorlane
