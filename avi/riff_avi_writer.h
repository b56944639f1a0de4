// An AVI 1.0 file with one video stream: RIFF 'AVI ', the header list, a 'movi' list of frame
// chunks (each padded to an even size) and an 'idx1' index in which every frame is a key frame.
// Frame counts and sizes are patched when the file is finished.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "avi/avi_sink.h"

namespace vorlane {

// Packs four characters into a little-endian FourCC.
constexpr uint32_t MakeFourCC(const char (&text)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

struct AviStreamFormat {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t framesPerSecond = 0;
  uint32_t handler = 0;      // the stream header's codec FourCC
  uint32_t compression = 0;  // biCompression: 0 (BI_RGB) or a FourCC
  uint32_t sizeImage = 0;    // biSizeImage
  uint32_t chunkId = 0;      // '00db' for uncompressed frames, '00dc' for compressed ones
};

class RiffAviWriter {
 public:
  // AVI 1.0 keeps 32-bit sizes; a frame that would take the file past this is refused.
  static constexpr uint64_t kDefaultSizeLimit = uint64_t{1} << 30;

  enum class AppendResult { kWritten, kWriteFailed, kSizeLimit };

  RiffAviWriter() = default;
  RiffAviWriter(const RiffAviWriter&) = delete;
  RiffAviWriter& operator=(const RiffAviWriter&) = delete;
  // Finishes a file still open.
  ~RiffAviWriter();

  void SetSizeLimit(uint64_t limit) { sizeLimit_ = limit; }

  // Takes the sink and writes the headers; false (and no open file) when that write fails.
  bool Open(std::unique_ptr<AviSink> sink, const AviStreamFormat& format);
  bool IsOpen() const { return sink_ != nullptr; }

  // Appends one frame. A failed or refused frame is not counted and the file stays as before it.
  AppendResult AppendFrame(std::span<const uint8_t> frame);

  // Writes the index, patches the headers and closes the sink; false when any of that fails.
  // Nothing is open afterwards either way.
  bool Finish();

  uint32_t FrameCount() const { return static_cast<uint32_t>(index_.size()); }

 private:
  struct IndexEntry {
    uint32_t offset;  // from the 'movi' FourCC
    uint32_t size;
  };

  uint64_t FinishedSize(size_t frames) const;

  std::unique_ptr<AviSink> sink_;
  AviStreamFormat format_;
  uint64_t sizeLimit_ = kDefaultSizeLimit;
  uint64_t end_ = 0;  // where the next chunk goes
  uint32_t largestChunk_ = 0;
  std::vector<IndexEntry> index_;
};

}  // namespace vorlane
