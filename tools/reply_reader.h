// Replies of line-based Internet protocols (SMTP, FTP): lines ending in CRLF that start with a
// three-digit code. A reply whose first line is "ddd-" runs to the first line "ddd " with the same
// code; any other reply ends at the first line that starts with three digits and a space.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorlane {

// The code of a reply that has none (its first three characters are not digits).
inline constexpr int kNoReplyCode = -1;

struct ProtocolReply {
  int code = kNoReplyCode;
  std::string text;  // every line of the reply joined by CRLF, without the final CRLF

  // The text from the zero-based `position` on ("" when it is shorter).
  std::string After(size_t position) const { return position < text.size() ? text.substr(position) : ""; }
};

// The number of the first three characters when they are digits, else kNoReplyCode.
int ReplyCodeOf(std::string_view text);

// Whether received text is complete: it ends with CRLF and its last line starts with three digits
// and a space. A closing line of three digits without the space is never complete.
bool IsCompleteReply(std::string_view data);

// Collects received bytes and hands out one complete reply at a time; bytes after a reply wait
// for the next call. Received text is bounded: past `maxBytes` without a complete reply the
// reader overflows and hands out nothing more.
class ReplyReader {
 public:
  static constexpr size_t kDefaultMaxBytes = 256 * 1024;

  explicit ReplyReader(size_t maxBytes = kDefaultMaxBytes) : maxBytes_(maxBytes) {}

  void Append(std::string_view received);
  // The next complete reply, taken out of the buffer; nothing while it is incomplete.
  std::optional<ProtocolReply> Next();

  bool Overflowed() const { return overflowed_; }
  // Received bytes not yet handed out.
  size_t Pending() const { return buffer_.size(); }
  void Clear();

 private:
  void StartNextReply();

  size_t maxBytes_;
  std::string buffer_;
  size_t scanned_ = 0;         // bytes of whole lines already looked at
  int openingCode_ = kNoReplyCode;  // the code of a first line "ddd-"
  bool sawFirstLine_ = false;
  bool overflowed_ = false;
};

}  // namespace vorlane
