// One HTTP request over libcurl, driven through a multi handle so that another thread can end it
// at once. The easy handle is kept for the object's life, so connections may be reused.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/time/clock.h"

typedef void CURL;
typedef void CURLM;
struct curl_slist;

namespace vorlane {

struct HttpTimeouts {
  // From the start (or a new connection of a redirect) until the connection is made.
  std::chrono::milliseconds connect{10000};
  // No byte sent or received for this long, at any point after the connection is made.
  std::chrono::milliseconds receive{5000};
};

struct HttpRequest {
  std::string url{};        // "http://" only; "user:password@" goes to the server's challenge
  std::string userAgent{};  // "" sends none
  std::string headers{};    // extra header lines, CR LF or LF between them, sent as given
  std::string postData{};   // non-empty: POST these bytes; otherwise GET
};

// How a transfer ended.
enum class TransferResult {
  Done,        // a complete reply; any status
  BadAddress,  // not an "http://" address, or one that cannot be parsed
  Refused,     // libcurl rejected the request setup
  NoReply,     // no connection, or no complete header block of the final reply
  Broken,      // the reply broke off, stalled or passed a bound after its header block
  Stopped,     // Stop() was called
};

class HttpTransfer {
 public:
  // Largest header block of one reply, its final empty line included.
  static constexpr size_t kMaxHeaderBlock = 16 * 1024;

  // Called with each piece of the final reply's body; returning false ends the transfer (Broken).
  using BodySink = std::function<bool(std::span<const uint8_t>)>;

  explicit HttpTransfer(HttpTimeouts timeouts = {}, const Clock& clock = SystemClock::Instance());
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // False when libcurl could not make its handles; Perform then returns Refused.
  bool Valid() const { return easy_ != nullptr && multi_ != nullptr; }

  // Runs one request to its end on the calling thread.
  TransferResult Perform(const HttpRequest& request, const BodySink& sink);

  // The status line and header lines of the latest reply, each bare LF made CR LF, joined by
  // CR LF, without the final empty line. Inside the body sink it is the final reply's block.
  const std::string& HeaderBlock() const { return headerBlock_; }
  // Why the last Perform failed (libcurl's text or our own); empty after success. Never holds
  // the address's credentials.
  const std::string& ErrorText() const { return errorText_; }
  // Whether the last Perform ended because a time-out passed (no connection, or silence).
  bool TimedOut() const { return timedOut_; }

  // Thread-safe: ends a running Perform at once, and makes later ones return Stopped until
  // ClearStop().
  void Stop();
  void ClearStop() { stopped_ = false; }

 private:
  enum class Phase { Connecting, Exchanging };

  friend struct HttpTransferCallbacks;

  void Touch(Phase phase);
  void HeaderLine(std::string_view line);
  void NewConnection();
  bool SetOptions(const HttpRequest& request, const std::string& url, const std::string& user,
                  const std::string& password, curl_slist* headers);
  TransferResult Run();
  TransferResult Fail(TransferResult result, std::string text);

  HttpTimeouts timeouts_;
  const Clock& clock_;
  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
  std::atomic<bool> stopped_{false};

  // State of the running transfer.
  const BodySink* sink_ = nullptr;
  Phase phase_ = Phase::Connecting;
  std::chrono::steady_clock::time_point lastActivity_;
  int64_t lastUploaded_ = 0;
  bool headerComplete_ = false;  // the current reply's header block has ended
  bool expectStatusLine_ = true;
  size_t headerBytes_ = 0;
  bool headerTooLarge_ = false;
  bool sinkRefused_ = false;
  bool timedOut_ = false;
  std::string headerBlock_;
  std::string errorText_;
  char curlError_[256] = {};
};

}  // namespace vorlane
