// Reply texts of an FTP server arriving in pieces (the first byte sets the piece size): every
// complete reply is read as a passive-mode reply and as a quoted path, and the data is split as a
// name listing. Refusals are error 5; a passive endpoint read back from its own PORT argument is
// the same endpoint, and a listing joined again is the data it came from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/errors.h"
#include "tools/ftp_reply_text.h"
#include "tools/reply_reader.h"

namespace {

void ReadAsReplies(std::string_view text) {
  try {
    const vorlane::Endpoint at = vorlane::PassiveEndpointOf(text);
    const vorlane::Endpoint again = vorlane::PassiveEndpointOf("227 (" + vorlane::PortArgumentOf(at) + ")");
    if (again.address != at.address || again.port != at.port) abort();
  } catch (const vorlane::ComError& e) {
    if (e.number != 5) abort();
  }
  try {
    const std::string path = vorlane::QuotedPathOf(text);
    if (path.size() + 2 > text.size() || path.find('"') != std::string::npos) abort();
  } catch (const vorlane::ComError& e) {
    if (e.number != 5) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0];
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
  vorlane::ReplyReader reader(4096);
  for (size_t at = 0; at < stream.size(); at += piece) {
    reader.Append(stream.substr(at, std::min(piece, stream.size() - at)));
    while (std::optional<vorlane::ProtocolReply> reply = reader.Next()) ReadAsReplies(reply->text);
  }
  ReadAsReplies(stream);

  const std::vector<std::string> names = vorlane::SplitListing(stream);
  std::string joined;
  for (size_t i = 0; i < names.size(); ++i) joined += (i == 0 ? "" : "\r\n") + names[i];
  if (joined != stream) abort();
  return 0;
}
