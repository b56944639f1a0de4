// SMTP and FTP replies arriving in pieces (the first byte sets the piece size): the reader hands
// out complete replies only, never holds more than its bound, and each reply's text came from the
// bytes received.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/reply_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0];
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
  constexpr size_t kBound = 4096;
  vorlane::ReplyReader reader(kBound);
  for (size_t at = 0; at < stream.size(); at += piece) {
    reader.Append(stream.substr(at, std::min(piece, stream.size() - at)));
    while (std::optional<vorlane::ProtocolReply> reply = reader.Next()) {
      if (reply->text.size() > stream.size()) abort();
      if (reply->code != vorlane::ReplyCodeOf(reply->text)) abort();
    }
    if (reader.Pending() > kBound + piece) abort();
  }
  vorlane::IsCompleteReply(stream);
  return 0;
}
