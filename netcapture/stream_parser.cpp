#include "netcapture/stream_parser.h"

#include <algorithm>
#include <cstring>

namespace vorlane::netcapture {

StreamParser::StreamParser(size_t cap) : cap_(cap) {}

ParseStatus StreamParser::Feed(std::span<const uint8_t> chunk, const ImageSink& sink) {
  while (status_ == ParseStatus::Ok && !chunk.empty()) {
    const size_t room = cap_ - Held();
    if (room == 0) {
      status_ = ParseStatus::Overflow;
      break;
    }
    const size_t take = std::min(room, chunk.size());
    Append(chunk.first(take));
    chunk = chunk.subspan(take);
    status_ = Parse(sink);
  }
  return status_;
}

void StreamParser::Append(std::span<const uint8_t> piece) {
  // Dropping consumed bytes before growing keeps the buffer near one image and the cost of
  // moving bytes linear in the stream.
  if (start_ > 0 && (start_ >= Held() || bytes_.size() + piece.size() > bytes_.capacity())) {
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<ptrdiff_t>(start_));
    start_ = 0;
  }
  bytes_.insert(bytes_.end(), piece.begin(), piece.end());
}

MultipartParser::MultipartParser(StringSearchFn search, size_t cap) : StreamParser(cap), search_(search) {}

int64_t MultipartParser::Find(std::span<const uint8_t> pattern, size_t from) const {
  const auto bytes = Unconsumed();
  if (from >= bytes.size()) return -1;
  int32_t position = -1;
  search_(pattern.data(), static_cast<int32_t>(pattern.size()), bytes.data() + from,
          static_cast<int32_t>(bytes.size() - from), &position);
  return position < 0 ? -1 : static_cast<int64_t>(from) + position;
}

size_t MultipartParser::ResumeAfterMiss(size_t patternLength) const {
  return Held() >= patternLength ? Held() - patternLength + 1 : 0;
}

void MultipartParser::TakePart(std::span<const uint8_t> part, const ImageSink& sink) const {
  int32_t position = -1;
  if (!part.empty()) {
    search_(emptyLine_.data(), static_cast<int32_t>(emptyLine_.size()), part.data(),
            static_cast<int32_t>(part.size()), &position);
  }
  std::span<const uint8_t> image;
  if (position >= 0) {
    image = part.subspan(static_cast<size_t>(position) + emptyLine_.size());
  } else {
    // A part without headers: all of it but a leading newline.
    const bool leadingNewline =
        part.size() >= newline_.size() && std::memcmp(part.data(), newline_.data(), newline_.size()) == 0;
    image = leadingNewline ? part.subspan(newline_.size()) : part;
  }
  if (!image.empty()) sink(image);
}

ParseStatus MultipartParser::Parse(const ImageSink& sink) {
  static constexpr uint8_t kLf[] = {'\n'};
  if (newline_.empty()) {
    const int64_t lf = Find(kLf, scanned_);
    if (lf < 0) {
      scanned_ = Held();
      return ParseStatus::Ok;
    }
    newline_ = lf > 0 && Unconsumed()[static_cast<size_t>(lf) - 1] == '\r' ? "\r\n" : "\n";
    emptyLine_ = ToBytes(newline_ + newline_);
    scanned_ = 0;
  }
  const auto newline = std::span(reinterpret_cast<const uint8_t*>(newline_.data()), newline_.size());
  while (separator_.empty()) {
    const int64_t found = Find(newline, scanned_);
    if (found < 0) {
      scanned_ = ResumeAfterMiss(newline.size());
      return ParseStatus::Ok;
    }
    scanned_ = 0;
    if (found > 0) {
      const auto line = Unconsumed().first(static_cast<size_t>(found));
      separator_.assign(line.begin(), line.end());
      boundary_ = separator_;
      boundary_.insert(boundary_.end(), newline.begin(), newline.end());
    }
    Consume(static_cast<size_t>(found) + newline.size());
  }
  for (;;) {
    const int64_t found = Find(boundary_, scanned_);
    if (found < 0) {
      scanned_ = ResumeAfterMiss(boundary_.size());
      return ParseStatus::Ok;
    }
    TakePart(Unconsumed().first(static_cast<size_t>(found)), sink);
    Consume(static_cast<size_t>(found) + boundary_.size());
    scanned_ = 0;
  }
}

FramedStreamParser::FramedStreamParser(size_t cap) : StreamParser(cap) {}

ParseStatus FramedStreamParser::Parse(const ImageSink& sink) {
  while (Held() >= kHeaderSize) {
    const auto bytes = Unconsumed();
    if (bytes[0] != '*' || bytes[1] != '*') return ParseStatus::BadFrame;
    const size_t length = static_cast<size_t>(bytes[2]) | static_cast<size_t>(bytes[3]) << 8;
    if (bytes.size() < kHeaderSize + length) break;
    if (length > 0) sink(bytes.subspan(kHeaderSize, length));
    Consume(kHeaderSize + length);
  }
  return ParseStatus::Ok;
}

}  // namespace vorlane::netcapture
