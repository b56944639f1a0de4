// Parsers of camera streams: fed the body chunk by chunk, they hand on every complete JPEG image.
// No I/O. The unconsumed bytes are held in one buffer with a read offset and never exceed the
// cap; images are views into that buffer, valid only during the call that hands them on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/data/bytes.h"

namespace vorlane::netcapture {

// The motion library's StringSearch: the offset of the first occurrence of the pattern, or -1.
using StringSearchFn = int32_t (*)(const uint8_t* pattern, int32_t patternLength, const uint8_t* buffer,
                                   int32_t bufferLength, int32_t* position);

using ImageSink = std::function<void(std::span<const uint8_t> image)>;

enum class ParseStatus {
  Ok,
  Overflow,  // the cap was reached without a complete image
  BadFrame,  // the stream broke its format; nothing more is taken
};

class StreamParser {
 public:
  static constexpr size_t kDefaultCap = 8 * 1024 * 1024;

  explicit StreamParser(size_t cap);
  virtual ~StreamParser() = default;
  StreamParser(const StreamParser&) = delete;
  StreamParser& operator=(const StreamParser&) = delete;

  // Appends the chunk and hands every image it completes to the sink, in stream order. After a
  // status other than Ok the parser takes nothing more and repeats that status.
  ParseStatus Feed(std::span<const uint8_t> chunk, const ImageSink& sink);

  // Bytes held and not yet consumed.
  size_t Held() const { return bytes_.size() - start_; }
  size_t Cap() const { return cap_; }

 protected:
  // Takes what it can from Unconsumed(); returns BadFrame to end the stream.
  virtual ParseStatus Parse(const ImageSink& sink) = 0;

  std::span<const uint8_t> Unconsumed() const { return {bytes_.data() + start_, Held()}; }
  void Consume(size_t count) { start_ += count; }

 private:
  void Append(std::span<const uint8_t> piece);

  size_t cap_;
  Bytes bytes_;
  size_t start_ = 0;
  ParseStatus status_ = ParseStatus::Ok;
};

// A multipart body: optional empty lines, a separator line, then parts each followed by the
// newline and the separator line. The newline (LF or CR LF) and the separator are learned from
// the body itself; announced boundaries and part lengths are not used.
class MultipartParser final : public StreamParser {
 public:
  explicit MultipartParser(StringSearchFn search, size_t cap = kDefaultCap);

  // Empty until learned.
  const std::string& Newline() const { return newline_; }
  const Bytes& Separator() const { return separator_; }

 protected:
  ParseStatus Parse(const ImageSink& sink) override;

 private:
  // The offset of the pattern in the unconsumed bytes at or after `from`, or -1.
  int64_t Find(std::span<const uint8_t> pattern, size_t from) const;
  // Where the next search of the pattern starts when it was not found up to the end.
  size_t ResumeAfterMiss(size_t patternLength) const;
  void TakePart(std::span<const uint8_t> part, const ImageSink& sink) const;

  StringSearchFn search_;
  std::string newline_;
  Bytes separator_;
  Bytes boundary_;     // separator and newline
  Bytes emptyLine_;    // newline twice
  size_t scanned_ = 0;  // unconsumed bytes already searched for the current pattern
};

// Frames back to back: "**", the image length (16 bits, little-endian), 16 bytes not read, and
// the image. A frame without the marker ends the stream (BadFrame).
class FramedStreamParser final : public StreamParser {
 public:
  static constexpr size_t kHeaderSize = 20;

  explicit FramedStreamParser(size_t cap = kDefaultCap);

 protected:
  ParseStatus Parse(const ImageSink& sink) override;
};

}  // namespace vorlane::netcapture
