/*
 * Cuts a received byte stream into protocol replies. Append adds bytes and Next resumes at
 * scanned_, so whole lines are examined only once, until a closing line completes the reply.
 * IsCompleteReply judges a text by its last line alone and keeps no state.
 */
#include "tools/reply_reader.h"

namespace vorlane {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool StartsWithCodeAnd(std::string_view line, char separator) {
  return line.size() >= 4 && ReplyCodeOf(line) != kNoReplyCode && line[3] == separator;
}

}  // namespace

int ReplyCodeOf(std::string_view text) {
  if (text.size() < 3) return kNoReplyCode;
  int code = 0;
  for (size_t i = 0; i < 3; ++i) {
    if (text[i] < '0' || text[i] > '9') return kNoReplyCode;
    code = code * 10 + (text[i] - '0');
  }
  return code;
}

bool IsCompleteReply(std::string_view data) {
  if (!data.ends_with(kLineEnd)) return false;
  data.remove_suffix(kLineEnd.size());
  const size_t previousEnd = data.rfind(kLineEnd);
  // Without an earlier CRLF the whole text is one line.
  const std::string_view lastLine = previousEnd == std::string_view::npos ? data : data.substr(previousEnd + 2);
  return StartsWithCodeAnd(lastLine, ' ');
}

void ReplyReader::Append(std::string_view received) {
  if (!overflowed_) buffer_.append(received);
}

std::optional<ProtocolReply> ReplyReader::Next() {
  if (overflowed_) return std::nullopt;
  for (;;) {
    const size_t lineEnd = buffer_.find(kLineEnd, scanned_);
    if (lineEnd == std::string::npos) break;
    const std::string_view line = std::string_view(buffer_).substr(scanned_, lineEnd - scanned_);
    if (!sawFirstLine_) {
      sawFirstLine_ = true;
      if (StartsWithCodeAnd(line, '-')) openingCode_ = ReplyCodeOf(line);
    }
    // After "200-first" only "200 " closes the reply; a line "226 x" is passed over as text.
    if (StartsWithCodeAnd(line, ' ') && (openingCode_ == kNoReplyCode || ReplyCodeOf(line) == openingCode_)) {
      ProtocolReply reply;
      // Copied before the erase, which also invalidates the view `line`.
      reply.text = buffer_.substr(0, lineEnd);
      reply.code = ReplyCodeOf(reply.text);
      buffer_.erase(0, lineEnd + kLineEnd.size());
      StartNextReply();
      return reply;
    }
    scanned_ = lineEnd + kLineEnd.size();
  }
  // Checked only once no complete reply is left, so a long but finished reply still gets out.
  if (buffer_.size() > maxBytes_) {
    Clear();
    overflowed_ = true;
  }
  return std::nullopt;
}

void ReplyReader::Clear() {
  // The swap releases the memory, which clear() may keep.
  std::string().swap(buffer_);
  StartNextReply();
  overflowed_ = false;
}

void ReplyReader::StartNextReply() {
  scanned_ = 0;
  sawFirstLine_ = false;
  openingCode_ = kNoReplyCode;
}

}  // namespace vorlane
