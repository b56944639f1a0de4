// What a camera or any HTTP server answers the client, as raw bytes from a peer on 127.0.0.1:
// any reply ends the call with a body or one of the client's numbered errors, and the header
// block kept for the callers is bounded and starts with a status line. Replies that name a
// "Location" are left out: the client follows redirects, and a fuzz run talks to loopback only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "httpclient/http_client.h"
#include "httpclient/tests/fuzz/fuzz_reply_server.h"
#include "platform/core/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vorlane::fuzz::ReplyServer server;
  const std::string reply(reinterpret_cast<const char*>(data), size);
  if (vorlane::fuzz::NamesALocation(reply)) return -1;
  server.SetReplies({reply});
  vorlane::HTTPClient client;
  try {
    const vorlane::Bytes body = client.GetResource("http://" + server.Address() + "/image.jpg");
    if (body.size() > vorlane::HTTPClient::kMaxBody) abort();
  } catch (const vorlane::ComError& e) {
    if (e.number != 13104 && e.number != 13106) abort();
  }
  const std::string headers = client.GetHeader("");
  if (headers.size() > vorlane::HttpTransfer::kMaxHeaderBlock) abort();
  if (!headers.empty() && !headers.starts_with("HTTP/")) abort();
  return 0;
}
