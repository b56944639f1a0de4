// Reads a multipart push stream as it arrives: the reply head, then each part checked against the
// boundary the head names and the part's Content-Length.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vorlane::test {

struct StreamPartSeen {
  std::string headers;  // the part's header lines, CR LF ended
  std::string body;
  // The value of a header line, name compared ignoring case; empty when absent.
  std::string Header(std::string_view name) const;
};

class MultipartReader {
 public:
  using PartHandler = std::function<void(const StreamPartSeen&)>;
  explicit MultipartReader(PartHandler onPart) : onPart_(std::move(onPart)) {}

  // Takes the next bytes; false (and `Error` says why) once the stream is malformed.
  bool Feed(std::string_view bytes);

  const std::string& Head() const { return head_; }
  size_t Parts() const { return parts_; }
  const std::string& Error() const { return error_; }

 private:
  bool Fail(std::string why);
  // One step on the buffered bytes; false when more bytes are needed or the stream failed.
  bool Step();

  enum class State { Head, Boundary, Headers, Body, Failed };
  PartHandler onPart_;
  State state_ = State::Head;
  std::string buffer_;
  std::string head_;
  std::string boundaryLine_;
  StreamPartSeen part_;
  size_t length_ = 0;
  size_t parts_ = 0;
  std::string error_;
};

}  // namespace vorlane::test
