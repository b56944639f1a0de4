/*
 * Turns one HttpTransfer into a blocking fetch that returns a body or raises an error. GetResource
 * builds the request, collects the body through a sink and maps the TransferResult to an error
 * number. The transfer object is kept between calls and replaced when the agent changes.
 * ResponseHeaders is replaced only by a successful call.
 */
#include "httpclient/http_client.h"

#include "platform/core/errors.h"

namespace vorlane {
namespace {

constexpr long kSessionFailed = 13101;
constexpr long kRequestFailed = 13102;
constexpr long kConnectFailed = 13104;
constexpr long kReceiveFailed = 13106;

// Counts a call in ActiveRequests for as long as it runs.
class ActiveRequest {
 public:
  explicit ActiveRequest(std::atomic<int16_t>& count) : count_(count) { ++count_; }
  ~ActiveRequest() { --count_; }
  // A copy would count down twice for one count up.
  ActiveRequest(const ActiveRequest&) = delete;
  ActiveRequest& operator=(const ActiveRequest&) = delete;

 private:
  std::atomic<int16_t>& count_;
};

}  // namespace

HTTPClient::HTTPClient(HttpTimeouts timeouts, const Clock& clock) : timeouts_(timeouts), clock_(clock) {
  OpenSession();
}

HTTPClient::~HTTPClient() = default;

void HTTPClient::OpenSession() {
  // Dropped first, so a failed reopening leaves session_ empty, which GetResource tests for.
  session_.reset();
  auto session = std::make_unique<HttpTransfer>(timeouts_, clock_);
  if (!session->Valid()) RaiseError(err::kInvalidCall);
  session_ = std::move(session);
}

void HTTPClient::UserAgent(const std::string& NewUserAgent) {
  userAgent_ = NewUserAgent;
  OpenSession();
}

Bytes HTTPClient::GetResource(const std::string& URL, const std::string& SendHeaders, const std::string& PostData) {
  const ActiveRequest active(ActiveRequests);
  if (!session_) RaiseError(kSessionFailed, "Failed to initialise the HTTP session");
  Bytes body;
  bool tooLong = false;
  const HttpRequest request{URL, userAgent_.empty() ? kDefaultUserAgent : userAgent_, SendHeaders, PostData};
  const TransferResult result = session_->Perform(request, [&](std::span<const uint8_t> piece) {
    // Compares with the room left, which cannot wrap because body never exceeds kMaxBody. With
    // 33554000 bytes held, 432 remain: a piece of 432 is taken, one of 433 stops the transfer.
    if (piece.size() > kMaxBody - body.size()) {
      tooLong = true;
      return false;
    }
    body.insert(body.end(), piece.begin(), piece.end());
    return true;
  });
  // The transfer knows only that its receiver refused the body, so the size limit is named here.
  lastResponse_ = tooLong ? "Body larger than " + std::to_string(kMaxBody) + " bytes" : session_->ErrorText();
  switch (result) {
    case TransferResult::Done:
      ResponseHeaders = session_->HeaderBlock();
      return body;
    case TransferResult::BadAddress:
      RaiseError(kSessionFailed, "Failed to initialise the HTTP session");
    case TransferResult::Refused:
      RaiseError(kRequestFailed, "Failed to initialise the HTTP request");
    case TransferResult::NoReply:
    case TransferResult::Stopped:
      RaiseError(kConnectFailed, "Failed to connect to the HTTP server.");
    // Includes a body refused by the sink above, so an oversized body raises 13106.
    case TransferResult::Broken:
      break;
  }
  RaiseError(kReceiveFailed, "Disconnected while recieving data");
}

std::string HTTPClient::GetHeader(const std::string& HeaderName) const {
  return HeaderName.empty() ? ResponseHeaders : std::string();
}

Bytes HTTPClient::ConcatArrays(const Bytes& Data1, const Bytes& Data2) const { return JoinBytes(Data1, Data2); }

}  // namespace vorlane
