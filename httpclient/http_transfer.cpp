/*
 * Performs one blocking HTTP request at a time by driving a libcurl easy handle through a multi
 * handle, which lets it apply its own time-outs and be stopped. Perform checks the address, builds
 * the headers, sets the options and calls Run, which alternates curl_multi_perform with a bounded
 * poll. The callbacks run inside that loop and record the phase, the last activity and the state
 * of the reply. Run reads these to pick the time limit and to tell a missing reply from a broken
 * one. Perform does not clear stopped_, so a stop also fails later calls.
 */
#include "httpclient/http_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "platform/text/text_compare.h"

namespace vorlane {
namespace {

// libcurl's global set-up runs during static initialisation, before any thread starts.
struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};
const CurlGlobal kCurlGlobal;

using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// An absent part and a failed read both give an empty string. libcurl allocates the text, so it is
// copied and then released with curl_free.
std::string UrlPart(CURLU* url, CURLUPart part, unsigned flags) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return {};
  std::string result(text);
  curl_free(text);
  return result;
}

bool IsHeaderNamed(std::string_view line, std::string_view name) {
  // The size test keeps the index in range. The colon must follow the name directly: in
  // "Accept-Language: de" the character at 6 is '-', so the line is not taken for "Accept".
  return line.size() > name.size() && line[name.size()] == ':' && StartsWithIgnoreCase(line, name);
}

// The caller's header lines. libcurl's own Accept and Expect are dropped, and so is its form
// Content-Type of a POST, so that only what the caller gave goes out (besides Host and the agent).
// Null when a list cannot be made.
HeaderList BuildHeaderList(std::string_view text, bool post) {
  HeaderList list(nullptr, &curl_slist_free_all);
  bool hasAccept = false;
  bool hasExpect = false;
  bool hasContentType = false;
  auto append = [&](const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) return false;
    // Appending to a non-empty list returns the same head, so ownership is released first; a plain
    // reset would free the list just grown. When the append fails, the old list stays owned and is
    // freed.
    list.release();
    list.reset(grown);
    return true;
  };
  while (!text.empty()) {
    // Accepts LF and CR LF line ends, and a last line without either: "A: 1\r\nB: 2" gives "A: 1"
    // and "B: 2".
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    hasAccept = hasAccept || IsHeaderNamed(line, "Accept");
    hasExpect = hasExpect || IsHeaderNamed(line, "Expect");
    hasContentType = hasContentType || IsHeaderNamed(line, "Content-Type");
    if (!append(std::string(line))) return HeaderList(nullptr, &curl_slist_free_all);
  }
  // To libcurl, a name with a colon and no value means that its own header of that name is left
  // out.
  if (!hasAccept && !append("Accept:")) return HeaderList(nullptr, &curl_slist_free_all);
  if (!hasExpect && !append("Expect:")) return HeaderList(nullptr, &curl_slist_free_all);
  if (post && !hasContentType && !append("Content-Type:")) return HeaderList(nullptr, &curl_slist_free_all);
  return list;
}

// The status code of a status line ("HTTP/1.1 100 Continue" gives 100), or 0.
int StatusCode(std::string_view statusLine) {
  const auto space = statusLine.find(' ');
  // Needs three characters after the space but no reason phrase: in "HTTP/1.1 200" the space is at
  // 8 and the size is 12, which just passes.
  if (space == std::string_view::npos || statusLine.size() < space + 4) return 0;
  int code = 0;
  for (char c : statusLine.substr(space + 1, 3)) {
    if (c < '0' || c > '9') return 0;
    code = code * 10 + (c - '0');
  }
  return code;
}

}  // namespace

// libcurl's callbacks, with the transfer as their data.
struct HttpTransferCallbacks {
  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    transfer->Touch(HttpTransfer::Phase::Exchanging);
    transfer->HeaderLine(std::string_view(data, size * count));
    // Any count other than the one received makes libcurl abort the transfer.
    return transfer->headerTooLarge_ ? 0 : size * count;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    transfer->Touch(HttpTransfer::Phase::Exchanging);
    const std::span<const uint8_t> piece(reinterpret_cast<const uint8_t*>(data), size * count);
    // Without a sink the body is discarded but still counted as taken.
    if (transfer->sink_ != nullptr && *transfer->sink_ && !(*transfer->sink_)(piece)) {
      transfer->sinkRefused_ = true;
      return 0;
    }
    return size * count;
  }

  // Runs before a name lookup, so the lookup counts against the connect limit. A redirect to
  // another host can lead here again.
  static int OnResolve(void*, void*, void* self) {
    static_cast<HttpTransfer*>(self)->NewConnection();
    return 0;
  }

  static int OnSocket(void* self, curl_socket_t, curlsocktype) {
    static_cast<HttpTransfer*>(self)->NewConnection();
    return CURL_SOCKOPT_OK;
  }

  static int OnRequestReady(void* self, char*, char*, int, int) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    // A redirect or an authentication challenge sends another request within the same transfer;
    // the earlier reply must not count as the answer to this one.
    transfer->headerComplete_ = false;
    transfer->Touch(HttpTransfer::Phase::Exchanging);
    return CURL_PREREQFUNC_OK;
  }

  static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    // libcurl calls this even when nothing moves, so only a changed upload count is activity;
    // otherwise a stalled transfer would never time out. Received data is noted by OnHeader and
    // OnBody.
    if (uploaded != transfer->lastUploaded_) {
      transfer->lastUploaded_ = uploaded;
      transfer->Touch(transfer->phase_);
    }
    return 0;
  }
};

HttpTransfer::HttpTransfer(HttpTimeouts timeouts, const Clock& clock) : timeouts_(timeouts), clock_(clock) {
  easy_ = curl_easy_init();
  multi_ = curl_multi_init();
}

HttpTransfer::~HttpTransfer() {
  // Run detaches the easy handle from the multi handle before it returns, so the two can be
  // cleaned up separately.
  if (easy_ != nullptr) curl_easy_cleanup(easy_);
  if (multi_ != nullptr) curl_multi_cleanup(multi_);
}

void HttpTransfer::Stop() {
  // Set before the wake-up, so Run finds it when its poll returns. A wake-up sent before the poll
  // begins makes that poll return at once, so a stop between Run's check and its poll is not lost.
  stopped_ = true;
  if (multi_ != nullptr) curl_multi_wakeup(multi_);
}

void HttpTransfer::Touch(Phase phase) {
  phase_ = phase;
  lastActivity_ = clock_.Monotonic();
}

void HttpTransfer::NewConnection() {
  headerComplete_ = false;
  // The clock restarts only on entering the phase, so a lookup and the sockets tried after it
  // share one connect limit.
  if (phase_ != Phase::Connecting) Touch(Phase::Connecting);
}

void HttpTransfer::HeaderLine(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // One transfer can bring several header blocks, such as a 100 Continue, a redirect and the final
  // reply. Each new status line discards the block before it, so headerBlock_ ends up holding the
  // last one.
  if (expectStatusLine_) {
    // Lines after a block's end that start no new reply are trailers of a chunked body.
    if (!line.starts_with("HTTP/")) return;
    headerBlock_.clear();
    headerBytes_ = 0;
    headerComplete_ = false;
    expectStatusLine_ = false;
  }
  // The 2 stands for the line end stripped above, so a blank line also counts.
  headerBytes_ += line.size() + 2;
  if (headerBytes_ > kMaxHeaderBlock) {
    headerTooLarge_ = true;
    return;
  }
  if (line.empty()) {
    expectStatusLine_ = true;
    // An interim reply such as 100 leaves this false, so a connection lost after it still counts
    // as no reply; 200 or 404 sets it.
    headerComplete_ = StatusCode(headerBlock_) >= 200;
    return;
  }
  if (!headerBlock_.empty()) headerBlock_ += "\r\n";
  headerBlock_ += line;
}

TransferResult HttpTransfer::Fail(TransferResult result, std::string text) {
  errorText_ = std::move(text);
  return result;
}

TransferResult HttpTransfer::Perform(const HttpRequest& request, const BodySink& sink) {
  errorText_.clear();
  // Cleared before the early returns, so a failed call does not show the headers of the one
  // before.
  headerBlock_.clear();
  timedOut_ = false;
  if (!Valid()) return Fail(TransferResult::Refused, "The HTTP library could not be initialised");
  if (stopped_) return Fail(TransferResult::Stopped, "Stopped");

  UrlHandle url(curl_url(), &curl_url_cleanup);
  if (!url) return Fail(TransferResult::Refused, "Out of memory");
  // Spaces are accepted and encoded: a path "/a b.jpg" becomes "/a%20b.jpg".
  if (curl_url_set(url.get(), CURLUPART_URL, request.url.c_str(), CURLU_ALLOW_SPACE | CURLU_URLENCODE) !=
      CURLUE_OK) {
    return Fail(TransferResult::BadAddress, "Malformed address");
  }
  if (UrlPart(url.get(), CURLUPART_SCHEME, 0) != "http") {
    return Fail(TransferResult::BadAddress, "Only http:// addresses are supported");
  }
  // The credentials answer the server's challenge; they never appear in the request line.
  const std::string user = UrlPart(url.get(), CURLUPART_USER, CURLU_URLDECODE);
  const std::string password = UrlPart(url.get(), CURLUPART_PASSWORD, CURLU_URLDECODE);
  // Both are removed before the address is read back; SetOptions passes them on separately.
  curl_url_set(url.get(), CURLUPART_USER, nullptr, 0);
  curl_url_set(url.get(), CURLUPART_PASSWORD, nullptr, 0);
  const std::string address = UrlPart(url.get(), CURLUPART_URL, 0);

  HeaderList headers = BuildHeaderList(request.headers, !request.postData.empty());
  if (!headers) return Fail(TransferResult::Refused, "Out of memory");

  curl_easy_reset(easy_);
  // libcurl fills this only on some errors, and Run takes an empty text as a sign to use the
  // general one.
  curlError_[0] = '\0';
  TransferResult result = TransferResult::Refused;
  if (!SetOptions(request, address, user, password, headers.get())) {
    errorText_ = "The HTTP request could not be set up";
  } else {
    sink_ = &sink;
    result = Run();
    sink_ = nullptr;
  }
  // The handle still holds pointers to the header list, the post data and other data of this call,
  // which may be gone once it returns.
  curl_easy_reset(easy_);
  return result;
}

bool HttpTransfer::SetOptions(const HttpRequest& request, const std::string& url, const std::string& user,
                              const std::string& password, curl_slist* headers) {
  using C = HttpTransferCallbacks;
  bool ok = true;
  // After one failure the remaining options are skipped and the result stays false.
  // curl_easy_setopt is variadic, so each value must already have the type libcurl reads, hence 1L
  // and the casts.
  auto set = [&](CURLoption option, auto value) { ok = ok && curl_easy_setopt(easy_, option, value) == CURLE_OK; };
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, 5L);
  set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_ERRORBUFFER, curlError_);
  // Either part alone is enough. With CURLAUTH_ANY libcurl asks first without credentials and then
  // picks a method the server offers, so a protected address takes at least one more exchange.
  if (!user.empty() || !password.empty()) {
    set(CURLOPT_USERNAME, user.c_str());
    set(CURLOPT_PASSWORD, password.c_str());
    set(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY));
  }
  // Left unset, no User-Agent header is sent.
  if (!request.userAgent.empty()) set(CURLOPT_USERAGENT, request.userAgent.c_str());
  set(CURLOPT_HTTPHEADER, headers);
  // For a POST the explicit size lets the data contain zero bytes. libcurl does not copy the data,
  // so the request must outlive Run.
  if (request.postData.empty()) {
    set(CURLOPT_HTTPGET, 1L);
  } else {
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.postData.size()));
    set(CURLOPT_POSTFIELDS, request.postData.data());
  }
  set(CURLOPT_HEADERFUNCTION, &C::OnHeader);
  set(CURLOPT_HEADERDATA, this);
  set(CURLOPT_WRITEFUNCTION, &C::OnBody);
  set(CURLOPT_WRITEDATA, this);
  set(CURLOPT_RESOLVER_START_FUNCTION, &C::OnResolve);
  set(CURLOPT_RESOLVER_START_DATA, this);
  set(CURLOPT_SOCKOPTFUNCTION, &C::OnSocket);
  set(CURLOPT_SOCKOPTDATA, this);
  set(CURLOPT_PREREQFUNCTION, &C::OnRequestReady);
  set(CURLOPT_PREREQDATA, this);
  set(CURLOPT_XFERINFOFUNCTION, &C::OnProgress);
  set(CURLOPT_XFERINFODATA, this);
  set(CURLOPT_NOPROGRESS, 0L);
  return ok;
}

TransferResult HttpTransfer::Run() {
  phase_ = Phase::Connecting;
  lastActivity_ = clock_.Monotonic();
  lastUploaded_ = 0;
  headerComplete_ = false;
  expectStatusLine_ = true;
  headerBytes_ = 0;
  headerTooLarge_ = false;
  sinkRefused_ = false;
  if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) {
    return Fail(TransferResult::Refused, "The HTTP request could not be started");
  }
  // Ends the transfer early; removing the handle closes its connection.
  auto abandon = [&](TransferResult result, std::string text) {
    curl_multi_remove_handle(multi_, easy_);
    return Fail(result, std::move(text));
  };

  while (true) {
    int running = 0;
    if (curl_multi_perform(multi_, &running) != CURLM_OK) {
      return abandon(TransferResult::Refused, "The HTTP library failed");
    }
    // Tested before stopped_, so a transfer that finished in this pass keeps its own result.
    if (running == 0) break;
    if (stopped_) return abandon(TransferResult::Stopped, "Stopped");
    const auto limit = phase_ == Phase::Connecting ? timeouts_.connect : timeouts_.receive;
    // Time left since the last activity, not since the start: with a limit of 5000 ms and data
    // 1200 ms ago, 3800 ms remain. A slow but steady reply therefore does not time out.
    const auto left = lastActivity_ + limit - clock_.Monotonic();
    if (left <= std::chrono::steady_clock::duration::zero()) {
      timedOut_ = true;
      const auto ms = std::to_string(limit.count());
      if (phase_ == Phase::Connecting) {
        return abandon(TransferResult::NoReply, "Connection not made within " + ms + " ms");
      }
      return abandon(headerComplete_ ? TransferResult::Broken : TransferResult::NoReply,
                     "No data received for " + ms + " ms");
    }
    // Rounded up, so 0.4 ms left waits 1 ms instead of spinning with zero waits. The cap fits the
    // int that curl_multi_poll takes, which returns earlier on traffic or a wake-up.
    const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(std::min<int64_t>(waitMs, INT_MAX)), nullptr);
  }

  CURLcode code = CURLE_OK;
  int queued = 0;
  // Read before the handle is removed, because removal invalidates the message; the code is copied
  // out.
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) code = message->data.result;
  }
  curl_multi_remove_handle(multi_, easy_);

  // An HTTP error status such as 404 also ends here, since libcurl is not told to fail on it.
  if (code == CURLE_OK) return TransferResult::Done;
  // Both refusals reach libcurl only as a short count from a callback, so the flags are tested
  // before its general error code.
  if (headerTooLarge_) {
    return Fail(TransferResult::Broken,
                "Header block larger than " + std::to_string(kMaxHeaderBlock) + " bytes");
  }
  if (sinkRefused_) return Fail(TransferResult::Broken, "The body was refused by its receiver");
  std::string text = curlError_[0] != '\0' ? curlError_ : curl_easy_strerror(code);
  switch (code) {
    case CURLE_URL_MALFORMAT:
      return Fail(TransferResult::BadAddress, std::move(text));
    // The redirecting reply had complete headers, so the default branch would call this Broken;
    // yet no final reply was reached.
    case CURLE_UNSUPPORTED_PROTOCOL:  // a redirect to another scheme
    case CURLE_TOO_MANY_REDIRECTS:
      return Fail(TransferResult::NoReply, std::move(text));
    default:
      return Fail(headerComplete_ ? TransferResult::Broken : TransferResult::NoReply, std::move(text));
  }
}

}  // namespace vorlane
