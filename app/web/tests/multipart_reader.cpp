/*
 * Splits a multipart stream into its head and parts, from bytes that may be cut anywhere. Feed
 * collects them in a buffer and repeats Step until no stage can go on; the head is read once, then
 * boundary line, headers and body take turns. A stage removes its bytes only when they are
 * complete. A mismatch is final: the first error is kept and later input is refused.
 */
#include "app/web/tests/multipart_reader.h"

#include <charconv>

#include "platform/text/text_compare.h"

namespace vorlane::test {

namespace {

// The value after "name:" on one of the CR LF ended lines, blanks after the colon skipped.
std::string HeaderValue(std::string_view lines, std::string_view name) {
  for (size_t start = 0; start < lines.size();) {
    size_t end = lines.find("\r\n", start);
    if (end == std::string_view::npos) end = lines.size();
    const std::string_view line = lines.substr(start, end - start);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && EqualsIgnoreCase(line.substr(0, colon), name)) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      return std::string(value);
    }
    // For a last line without CR LF this goes past the size, which ends the loop.
    start = end + 2;
  }
  return {};
}

}  // namespace

std::string StreamPartSeen::Header(std::string_view name) const { return HeaderValue(headers, name); }

bool MultipartReader::Feed(std::string_view bytes) {
  if (state_ == State::Failed) return false;
  buffer_.append(bytes);
  while (Step()) {
  }
  return state_ != State::Failed;
}

bool MultipartReader::Fail(std::string why) {
  error_ = std::move(why);
  state_ = State::Failed;
  return false;
}

bool MultipartReader::Step() {
  switch (state_) {
    case State::Head: {
      const size_t end = buffer_.find("\r\n\r\n");
      if (end == std::string::npos) return false;
      head_ = buffer_.substr(0, end + 4);
      buffer_.erase(0, end + 4);
      const std::string type = HeaderValue(head_, "Content-Type");
      const std::string marker = "multipart/x-mixed-replace;boundary=\"";
      // The marker itself ends in a quote, so the length check is what rejects an empty or
      // unclosed boundary.
      if (!type.starts_with(marker) || !type.ends_with("\"") || type.size() <= marker.size() + 1) {
        return Fail("no boundary in the head: " + type);
      }
      boundaryLine_ = "--" + type.substr(marker.size(), type.size() - marker.size() - 1) + "\r\n";
      state_ = State::Boundary;
      return true;
    }
    case State::Boundary:
      if (buffer_.size() < boundaryLine_.size()) return false;
      if (!buffer_.starts_with(boundaryLine_)) return Fail("no boundary line after part " + std::to_string(parts_));
      buffer_.erase(0, boundaryLine_.size());
      state_ = State::Headers;
      return true;
    case State::Headers: {
      const size_t end = buffer_.find("\r\n\r\n");
      // Waiting is normal up to 4096 bytes; beyond that the missing end is an error, so the buffer
      // does not grow without limit.
      if (end == std::string::npos) return buffer_.size() > 4096 ? Fail("part headers without end") : false;
      // The CR LF of the last header line is kept and only the blank line is dropped.
      part_.headers = buffer_.substr(0, end + 2);
      buffer_.erase(0, end + 4);
      const std::string length = part_.Header("Content-Length");
      const auto [at, error] = std::from_chars(length.data(), length.data() + length.size(), length_);
      // The whole value has to be digits: "12x" parses as 12 but stops before the end and fails.
      if (length.empty() || error != std::errc() || at != length.data() + length.size()) {
        return Fail("bad Content-Length: " + length);
      }
      state_ = State::Body;
      return true;
    }
    case State::Body:
      // The body is cut by its length, not by searching, so boundary-like bytes inside a JPEG do
      // no harm.
      if (buffer_.size() < length_ + 2) return false;
      if (buffer_.compare(length_, 2, "\r\n") != 0) return Fail("no CR LF after the body of part " + std::to_string(parts_));
      part_.body = buffer_.substr(0, length_);
      buffer_.erase(0, length_ + 2);
      ++parts_;
      // The same part object is filled again for the next part, so the callback has to copy what
      // it wants to keep.
      if (onPart_) onPart_(part_);
      state_ = State::Boundary;
      return true;
    case State::Failed:
      return false;
  }
  return false;
}

}  // namespace vorlane::test
