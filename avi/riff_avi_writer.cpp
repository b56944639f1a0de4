/*
 * Writes an AVI file in one forward pass, then goes back to fill in the header. Open writes a
 * header with empty counts, AppendFrame adds chunks at end_ and records them in index_, and Finish
 * writes the index after the last chunk and the real header over the first. This works because
 * BuildHeader gives the same length for any counts. An open sink_ is what marks the writer as
 * open.
 */
#include "avi/riff_avi_writer.h"

#include <algorithm>
#include <array>

namespace vorlane {
namespace {

constexpr uint32_t kAvifHasIndex = 0x10;
constexpr uint32_t kAviifKeyFrame = 0x10;
constexpr uint32_t kMainHeaderSize = 56;
constexpr uint32_t kStreamHeaderSize = 56;
constexpr uint32_t kBitmapInfoHeaderSize = 40;
// A list's size counts its 4-byte type and its contents, but not its own 8-byte header. That gives
// 116 here, 192 for the header list, and 224 for the first chunk's offset.
constexpr uint32_t kStreamListSize = 4 + 8 + kStreamHeaderSize + 8 + kBitmapInfoHeaderSize;
constexpr uint32_t kHeaderListSize = 4 + 8 + kMainHeaderSize + 8 + kStreamListSize;
// RIFF header, header list, then the 'movi' list header.
constexpr uint64_t kMoviListOffset = 12 + 8 + kHeaderListSize;
constexpr uint64_t kMoviFourCCOffset = kMoviListOffset + 8;
constexpr uint64_t kFirstChunkOffset = kMoviFourCCOffset + 4;
constexpr uint64_t kIndexEntrySize = 16;

// The buffer holds exactly one full header and appends aren't bounds-checked, so a field added to
// BuildHeader must be matched in the size constants above.
class LittleEndian {
 public:
  void U32(uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_[used_++] = static_cast<uint8_t>(value >> (8 * i));
  }
  void U16(uint16_t value) {
    bytes_[used_++] = static_cast<uint8_t>(value);
    bytes_[used_++] = static_cast<uint8_t>(value >> 8);
  }
  void Tag(const char (&text)[5]) { U32(MakeFourCC(text)); }
  std::span<const uint8_t> Bytes() const { return {bytes_.data(), used_}; }

 private:
  std::array<uint8_t, kFirstChunkOffset> bytes_{};
  size_t used_ = 0;
};

// The defaults describe a file without frames, which is what Open writes.
struct HeaderCounts {
  uint32_t frames = 0;
  uint32_t largestChunk = 0;
  uint64_t moviEnd = kFirstChunkOffset;
  uint64_t fileSize = kFirstChunkOffset;
};

uint32_t Clamp32(uint64_t value) { return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX)); }

LittleEndian BuildHeader(const AviStreamFormat& format, const HeaderCounts& counts) {
  LittleEndian out;
  out.Tag("RIFF");
  out.U32(Clamp32(counts.fileSize - 8));
  out.Tag("AVI ");

  out.Tag("LIST");
  out.U32(kHeaderListSize);
  out.Tag("hdrl");
  out.Tag("avih");
  out.U32(kMainHeaderSize);
  // Rounded to the nearest microsecond: 15 frames per second gives 66667. Open refuses a rate of
  // 0, which would divide by zero here.
  out.U32((1000000 + format.framesPerSecond / 2) / format.framesPerSecond);  // microseconds per frame
  out.U32(Clamp32(uint64_t{counts.largestChunk} * format.framesPerSecond));   // max bytes per second
  out.U32(0);                                                                  // padding granularity
  out.U32(kAvifHasIndex);
  out.U32(counts.frames);
  out.U32(0);  // initial frames
  out.U32(1);  // streams
  out.U32(counts.largestChunk);
  out.U32(static_cast<uint32_t>(format.width));
  out.U32(static_cast<uint32_t>(format.height));
  for (int i = 0; i < 4; ++i) out.U32(0);

  out.Tag("LIST");
  out.U32(kStreamListSize);
  out.Tag("strl");
  out.Tag("strh");
  out.U32(kStreamHeaderSize);
  out.Tag("vids");
  out.U32(format.handler);
  out.U32(0);  // flags
  out.U16(0);  // priority
  out.U16(0);  // language
  out.U32(0);  // initial frames
  out.U32(1);  // scale
  out.U32(format.framesPerSecond);
  out.U32(0);  // start
  out.U32(counts.frames);
  out.U32(counts.largestChunk);
  out.U32(UINT32_MAX);  // quality: the codec's default
  out.U32(0);           // sample size: varies
  out.U16(0);
  out.U16(0);
  out.U16(static_cast<uint16_t>(format.width));
  out.U16(static_cast<uint16_t>(format.height));

  out.Tag("strf");
  out.U32(kBitmapInfoHeaderSize);
  out.U32(kBitmapInfoHeaderSize);
  out.U32(static_cast<uint32_t>(format.width));
  out.U32(static_cast<uint32_t>(format.height));  // positive: rows bottom-up
  out.U16(1);                                     // planes
  out.U16(24);                                    // bits per pixel
  out.U32(format.compression);
  out.U32(format.sizeImage);
  for (int i = 0; i < 4; ++i) out.U32(0);

  out.Tag("LIST");
  out.U32(Clamp32(counts.moviEnd - kMoviFourCCOffset));
  out.Tag("movi");
  return out;
}

}  // namespace

RiffAviWriter::~RiffAviWriter() {
  // The result is lost here, so a caller that needs to know whether the file was completed must
  // call Finish itself.
  if (IsOpen()) Finish();
}

bool RiffAviWriter::Open(std::unique_ptr<AviSink> sink, const AviStreamFormat& format) {
  // This comes before the checks, so an open file is finished even when the new sink is then
  // refused.
  if (IsOpen()) Finish();
  if (!sink || format.framesPerSecond == 0) return false;
  const LittleEndian header = BuildHeader(format, HeaderCounts{});
  const std::span<const uint8_t> pieces[] = {header.Bytes()};
  if (!sink->WriteAt(0, pieces)) {
    sink->Finish(0);
    return false;
  }
  // Members change only after the header is written, so a failed Open leaves the writer closed.
  sink_ = std::move(sink);
  format_ = format;
  end_ = kFirstChunkOffset;
  largestChunk_ = 0;
  index_.clear();
  return true;
}

uint64_t RiffAviWriter::FinishedSize(size_t frames) const { return end_ + 8 + kIndexEntrySize * frames; }

RiffAviWriter::AppendResult RiffAviWriter::AppendFrame(std::span<const uint8_t> frame) {
  if (!IsOpen()) return AppendResult::kWriteFailed;
  const uint64_t padded = frame.size() + (frame.size() & 1);
  // The size the file would have if finished right after this frame, index included. A first frame
  // of 101 bytes is padded to 102 and gives 224 + 8 + 16 + 8 + 102 = 358. Checking this now keeps
  // room for the index and keeps offsets within 32 bits.
  const uint64_t finished = FinishedSize(index_.size() + 1) + 8 + padded;
  if (finished > sizeLimit_ || finished > UINT32_MAX) return AppendResult::kSizeLimit;

  LittleEndian chunkHeader;
  chunkHeader.U32(format_.chunkId);
  // The chunk records the real length, without the pad byte.
  chunkHeader.U32(static_cast<uint32_t>(frame.size()));
  static constexpr uint8_t kPad[1] = {0};
  const std::span<const uint8_t> pieces[] = {chunkHeader.Bytes(), frame,
                                             std::span<const uint8_t>(kPad, frame.size() & 1)};
  if (!sink_->WriteAt(end_, pieces)) return AppendResult::kWriteFailed;

  // Recorded only after a successful write. After a failed one end_ hasn't moved, so the next
  // frame is written over the partial chunk. The first frame's offset is 4, just past the 'movi'
  // FourCC.
  index_.push_back({static_cast<uint32_t>(end_ - kMoviFourCCOffset), static_cast<uint32_t>(frame.size())});
  largestChunk_ = std::max(largestChunk_, static_cast<uint32_t>(frame.size()));
  end_ += 8 + padded;
  return AppendResult::kWritten;
}

bool RiffAviWriter::Finish() {
  if (!IsOpen()) return false;
  // Taking the sink out first leaves the writer closed whatever happens below.
  std::unique_ptr<AviSink> sink = std::move(sink_);

  std::vector<uint8_t> index(8 + kIndexEntrySize * index_.size());
  auto put = [&index](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) index[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  put(0, MakeFourCC("idx1"));
  put(4, static_cast<uint32_t>(kIndexEntrySize * index_.size()));
  for (size_t i = 0; i < index_.size(); ++i) {
    const size_t at = 8 + kIndexEntrySize * i;
    put(at, format_.chunkId);
    put(at + 4, kAviifKeyFrame);
    put(at + 8, index_[i].offset);
    put(at + 12, index_[i].size);
  }

  HeaderCounts counts;
  counts.frames = FrameCount();
  counts.largestChunk = largestChunk_;
  counts.moviEnd = end_;
  counts.fileSize = FinishedSize(index_.size());
  const LittleEndian header = BuildHeader(format_, counts);

  const std::span<const uint8_t> indexPieces[] = {index};
  const std::span<const uint8_t> headerPieces[] = {header.Bytes()};
  const bool indexWritten = sink->WriteAt(end_, indexPieces);
  // The final counts go in only once the index is written. The sink is finished even when a write
  // failed.
  const bool headerWritten = indexWritten && sink->WriteAt(0, headerPieces);
  const bool finished = sink->Finish(counts.fileSize);
  // FrameCount reads this vector, so it returns 0 from here on.
  index_.clear();
  return indexWritten && headerWritten && finished;
}

}  // namespace vorlane
