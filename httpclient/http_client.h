// A small synchronous HTTP client: one request per GetResource call, any status a success. The
// capture control fetches single camera images with it, and each PTZ driver sends its commands.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "httpclient/http_transfer.h"
#include "platform/data/bytes.h"

namespace vorlane {

class HTTPClient {
 public:
  static constexpr const char* kDefaultUserAgent = "Quentor HTTP Client Object";
  // Largest body GetResource returns; a longer one fails the call.
  static constexpr size_t kMaxBody = 32 * 1024 * 1024;

  // Raises 5 when the HTTP session cannot be opened. The time-outs run on `clock`.
  explicit HTTPClient(HttpTimeouts timeouts = {}, const Clock& clock = SystemClock::Instance());
  ~HTTPClient();

  // Sends GET, or POST with PostData's bytes when it is not empty, with SendHeaders as given,
  // and returns the body. Errors: 13101 (not an http:// address), 13102 (request not set up),
  // 13104 (no connection or no reply), 13106 (reply broken off, stalled or over its bounds).
  Bytes GetResource(const std::string& URL, const std::string& SendHeaders = "", const std::string& PostData = "");

  // The raw header block of the last complete reply for "", empty for any other name.
  std::string GetHeader(const std::string& HeaderName) const;

  // "" until set; the session then sends kDefaultUserAgent.
  const std::string& UserAgent() const { return userAgent_; }
  // Stores the agent and reopens the session; raises 5 when it cannot be opened.
  void UserAgent(const std::string& NewUserAgent);

  bool Working() const { return ActiveRequests > 0; }
  // libcurl's (or our own) text about the last call's failure; empty after a success.
  std::string LastResponse() const { return lastResponse_; }
  Bytes ConcatArrays(const Bytes& Data1, const Bytes& Data2) const;

  // The status line and header lines of the last complete reply, joined by CR LF.
  std::string ResponseHeaders;
  std::atomic<int16_t> ActiveRequests{0};

 private:
  void OpenSession();

  HttpTimeouts timeouts_;
  const Clock& clock_;
  std::string userAgent_;
  std::unique_ptr<HttpTransfer> session_;
  std::string lastResponse_;
};

}  // namespace vorlane
