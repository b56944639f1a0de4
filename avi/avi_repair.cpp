/*
 * Rebuilds the sizes, frame counts and index of an AVI whose writing stopped early. PlanAviRepair
 * changes nothing: it compares the declared RIFF size with the real one, has ReadHeaders find the
 * fields to patch, walks the frame chunks and returns a new index with a list of patches.
 * ApplyAviRepair carries a plan out in memory and RepairAviFile does so on disk, both putting the
 * index in place before the patches.
 */
#include "avi/avi_repair.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "avi/riff_avi_writer.h"
#include "platform/files/unique_fd.h"

namespace vorlane {
namespace {

using Verdict = AviRepairPlan::Verdict;

// The same number as the next constant but for another field: this one goes into the 'avih' flags,
// the other into each index entry.
constexpr uint32_t kHasIndexFlag = 0x10;
constexpr uint32_t kKeyFrameFlag = 0x10;
// The least sizes accepted for the two headers. Smaller chunks are passed over, so every field
// offset below lies inside the chunk that gets patched.
constexpr uint32_t kAvihBytes = 56;
constexpr uint32_t kStrhBytes = 56;
// Offsets inside the 'avih' and 'strh' data.
constexpr uint64_t kAvihMaxBytesPerSec = 4;
constexpr uint64_t kAvihFlags = 12;
constexpr uint64_t kAvihTotalFrames = 16;
constexpr uint64_t kAvihSuggestedBuffer = 28;
constexpr uint64_t kStrhType = 0;
constexpr uint64_t kStrhScale = 20;
constexpr uint64_t kStrhRate = 24;
constexpr uint64_t kStrhLength = 32;
constexpr uint64_t kStrhSuggestedBuffer = 36;

struct Chunk {
  uint32_t id = 0;
  uint32_t size = 0;
  uint64_t data = 0;  // offset of the chunk's data
  // RIFF chunks start at even distances, so odd data is followed by a pad byte: 5 bytes of data at
  // 100 end at 106. The sum is 64-bit and cannot wrap for a 32-bit size.
  uint64_t End() const { return data + size + (size & 1); }
};

struct Frame {
  uint32_t id;
  uint32_t offset;  // from the 'movi' FourCC
  uint32_t size;
};

// A FourCC is held with its first character in the lowest byte. Only '00dc' and '00db' pass, so
// 'idx1' or a chunk of another stream ends the walk over the frames.
bool IsFrameChunk(uint32_t id) {
  const auto byte = [id](int i) { return static_cast<char>(id >> (8 * i)); };
  return byte(0) == '0' && byte(1) == '0' && byte(2) == 'd' && (byte(3) == 'c' || byte(3) == 'b');
}

// The file's bytes read through the callback, bounded by its size.
class Reader {
 public:
  // Keeps a reference to the callback, which must outlive the Reader.
  Reader(const AviReadAt& read, uint64_t size) : read_(read), size_(size) {}
  uint64_t Size() const { return size_; }

  std::optional<uint32_t> U32(uint64_t at) const {
    std::array<uint8_t, 4> bytes{};
    // The first test keeps size_ - at from wrapping when `at` lies past the end.
    if (at > size_ || size_ - at < 4 || !read_(at, bytes)) return std::nullopt;
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  }
  // The chunk header at `at`; none when the header or (with whole) its data passes the end.
  std::optional<Chunk> ChunkAt(uint64_t at, bool whole = true) const {
    const std::optional<uint32_t> id = U32(at);
    const std::optional<uint32_t> size = U32(at + 4);
    if (!id || !size) return std::nullopt;
    Chunk chunk{*id, *size, at + 8};
    // The pad byte is not asked for, so a last frame of odd size that lacks only its padding still
    // counts as whole. Its End() is then one past the end of the file.
    if (whole && chunk.data + chunk.size > size_) return std::nullopt;
    return chunk;
  }

 private:
  const AviReadAt& read_;
  uint64_t size_;
};

struct Headers {
  uint64_t avih = 0;  // data offsets
  uint64_t strh = 0;
  uint64_t moviFourCC = 0;
};

AviRepairPlan Refuse(Verdict verdict, std::string why) {
  AviRepairPlan plan;
  plan.verdict = verdict;
  plan.why = std::move(why);
  return plan;
}

// The stream list's 'strh' of a video stream; 0 when it has none.
uint64_t VideoStreamHeader(const Reader& in, const Chunk& list) {
  // The first 4 bytes of a list's data are its type, so its chunks start after them.
  for (uint64_t at = list.data + 4; at + 8 <= list.data + list.size;) {
    const std::optional<Chunk> chunk = in.ChunkAt(at);
    if (!chunk || chunk->data + chunk->size > list.data + list.size) return 0;
    if (chunk->id == MakeFourCC("strh") && chunk->size >= kStrhBytes &&
        in.U32(chunk->data + kStrhType) == MakeFourCC("vids")) {
      return chunk->data;
    }
    at = chunk->End();
  }
  return 0;
}

// Finds 'avih', the one stream's 'strh' and the 'movi' list; a refusal in `why` otherwise.
std::optional<Headers> ReadHeaders(const Reader& in, std::string& why) {
  Headers headers;
  // The first chunk follows 'RIFF', the size and 'AVI ', 4 bytes each. It is asked for whole, so a
  // header list that is cut gives none.
  const std::optional<Chunk> hdrl = in.ChunkAt(12);
  if (!hdrl || in.U32(hdrl->data) != MakeFourCC("hdrl") || hdrl->id != MakeFourCC("LIST")) {
    why = "it ends inside its headers";
    return std::nullopt;
  }
  int streams = 0;
  const uint64_t hdrlEnd = hdrl->data + hdrl->size;
  for (uint64_t at = hdrl->data + 4; at + 8 <= hdrlEnd;) {
    const std::optional<Chunk> chunk = in.ChunkAt(at);
    if (!chunk || chunk->data + chunk->size > hdrlEnd) break;  // chunks lie inside their list
    if (chunk->id == MakeFourCC("avih") && chunk->size >= kAvihBytes) headers.avih = chunk->data;
    if (chunk->id == MakeFourCC("LIST") && chunk->size >= 4 && in.U32(chunk->data) == MakeFourCC("strl")) {
      ++streams;
      // A second stream would overwrite this, but the count then refuses the file.
      headers.strh = VideoStreamHeader(in, *chunk);
    }
    at = chunk->End();
  }
  if (headers.avih == 0 || streams != 1 || headers.strh == 0) {
    why = "it is not a file of one video stream";
    return std::nullopt;
  }
  // Chunks such as 'JUNK' may stand between the headers and the frames.
  for (uint64_t at = hdrl->End();;) {
    // Only the header is asked for, because the 'movi' list of a cut file may declare more data
    // than the file holds.
    const std::optional<Chunk> chunk = in.ChunkAt(at, false);
    const std::optional<uint32_t> type = in.U32(at + 8);
    if (!chunk || !type) {
      why = "it ends before its frames";
      return std::nullopt;
    }
    if (chunk->id == MakeFourCC("LIST") && *type == MakeFourCC("movi")) {
      // The list's data starts with its type; index offsets and the list's size both count from
      // here.
      headers.moviFourCC = at + 8;
      return headers;
    }
    if (chunk->End() > in.Size()) {
      why = "it ends before its frames";
      return std::nullopt;
    }
    at = chunk->End();
  }
}

// Fills the whole range or returns false; reaching the end of the file early is a failure, while
// an interrupted call is tried again.
bool ReadAllAt(int fd, uint8_t* data, size_t size, off_t at) {
  while (size > 0) {
    const ssize_t got = ::pread(fd, data, size, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    data += got;
    size -= static_cast<size_t>(got);
    at += got;
  }
  return true;
}

bool WriteAllAt(int fd, const uint8_t* data, size_t size, off_t at) {
  while (size > 0) {
    const ssize_t put = ::pwrite(fd, data, size, at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    size -= static_cast<size_t>(put);
    at += put;
  }
  return true;
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

AviRepairPlan PlanAviRepair(const AviReadAt& read, uint64_t size) {
  const Reader in(read, size);
  // A value that cannot be read compares unequal, so a file too short for these fields is refused
  // here too.
  if (in.U32(0) != MakeFourCC("RIFF") || in.U32(8) != MakeFourCC("AVI ")) {
    return Refuse(Verdict::kNotAvi, "it is no AVI file");
  }
  // The size field leaves out 'RIFF' and itself: a whole file of 1000 bytes declares 992.
  const uint64_t declared = uint64_t{*in.U32(4)} + 8;
  if (declared == size) return Refuse(Verdict::kWhole, "");
  // Bytes past the declared end are no reason to refuse unless another RIFF list starts there. A
  // size still at 0 gives 8, where 'AVI ' stands, so such a file goes on to be repaired.
  if (declared < size && in.U32(declared) == MakeFourCC("RIFF")) {
    return Refuse(Verdict::kNotAvi, "more RIFF lists follow its first");
  }
  std::string why;
  const std::optional<Headers> headers = ReadHeaders(in, why);
  if (!headers) return Refuse(Verdict::kUnrepairable, why);

  // The frames, up to the first chunk that is cut or is no frame (the index of a finished file).
  std::vector<Frame> frames;
  uint32_t largest = 0;
  uint64_t end = headers->moviFourCC + 4;
  while (true) {
    const std::optional<Chunk> chunk = in.ChunkAt(end);
    if (!chunk || !IsFrameChunk(chunk->id)) break;
    // AVI 1.0 offsets and sizes are 32-bit.
    if (chunk->End() - headers->moviFourCC > UINT32_MAX / 2) break;
    // The first frame is at offset 4, just after the FourCC. If it has 101 bytes, its header, data
    // and padding take 110, and the second is at 114.
    frames.push_back({chunk->id, static_cast<uint32_t>(end - headers->moviFourCC), chunk->size});
    largest = std::max(largest, chunk->size);
    end = chunk->End();
  }

  AviRepairPlan plan;
  plan.verdict = Verdict::kRepair;
  plan.frames = static_cast<uint32_t>(frames.size());
  plan.indexOffset = end;
  plan.index.reserve(8 + 16 * frames.size());
  PutU32(plan.index, MakeFourCC("idx1"));
  // Each entry is four 32-bit values. Two frames give a size of 32 and, with the chunk's own
  // header, 40 bytes.
  PutU32(plan.index, static_cast<uint32_t>(16 * frames.size()));
  for (const Frame& frame : frames) {
    PutU32(plan.index, frame.id);
    PutU32(plan.index, kKeyFrameFlag);
    PutU32(plan.index, frame.offset);
    PutU32(plan.index, frame.size);
  }
  const uint64_t avih = headers->avih;
  const uint64_t strh = headers->strh;
  const uint32_t scale = in.U32(strh + kStrhScale).value_or(0);
  const uint64_t rate = in.U32(strh + kStrhRate).value_or(0);
  // The rate if every frame were as large as the largest: 20000 bytes at rate 25 and scale 1 give
  // 500000. A scale of 0 gives 0 instead of a division by zero.
  const uint64_t perSecond = scale == 0 ? 0 : uint64_t{largest} * rate / scale;
  // The flags are read and OR-ed so that the others stay set. The 'movi' size field lies 4 bytes
  // before its FourCC and counts from that FourCC. The last value makes the declared size match
  // the new length, which is what the next plan takes as whole, so it must stay last.
  plan.patches = {
      {avih + kAvihMaxBytesPerSec, static_cast<uint32_t>(std::min<uint64_t>(perSecond, UINT32_MAX))},
      {avih + kAvihFlags, in.U32(avih + kAvihFlags).value_or(0) | kHasIndexFlag},
      {avih + kAvihTotalFrames, plan.frames},
      {avih + kAvihSuggestedBuffer, largest},
      {strh + kStrhLength, plan.frames},
      {strh + kStrhSuggestedBuffer, largest},
      {headers->moviFourCC - 4, static_cast<uint32_t>(end - headers->moviFourCC)},
      {4, static_cast<uint32_t>(plan.NewSize() - 8)},
  };
  return plan;
}

void ApplyAviRepair(const AviRepairPlan& plan, std::vector<uint8_t>& file) {
  if (plan.verdict != Verdict::kRepair) return;
  // Drops a cut frame or old index, or adds a zero byte where the last frame lacked its padding.
  // The bytes must be the ones the plan was made from, since the patches are not checked against
  // their size.
  file.resize(plan.indexOffset);
  file.insert(file.end(), plan.index.begin(), plan.index.end());
  for (const auto& [at, value] : plan.patches) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
  }
}

AviRepairResult RepairAviFile(const std::string& path) {
  AviRepairResult result;
  // Takes its reason from errno, so it must be called straight after the call that failed. The
  // verdict and frame count already set are kept.
  const auto fail = [&](const char* what) {
    result.why = std::string(what) + ": " + std::strerror(errno);
    return result;
  };
  // Opened for reading only, so a file that needs no repair is never opened for writing.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (!fd.Valid() || ::fstat(fd.Get(), &status) != 0) return fail("it cannot be read");
  if (!S_ISREG(status.st_mode)) {
    result.why = "it is no regular file";
    return result;
  }
  const int in = fd.Get();
  // Holds the bare descriptor number, so it must not be called once fd is reset below; the plan is
  // complete by then.
  const AviReadAt read = [in](uint64_t offset, std::span<uint8_t> out) {
    return ReadAllAt(in, out.data(), out.size(), static_cast<off_t>(offset));
  };
  const AviRepairPlan plan = PlanAviRepair(read, static_cast<uint64_t>(status.st_size));
  result.verdict = plan.verdict;
  result.frames = plan.frames;
  result.why = plan.why;
  if (plan.verdict != Verdict::kRepair) return result;

  fd.Reset(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd.Valid()) return fail("it cannot be opened for writing");
  // The index overwrites what followed the last whole frame, and the cut removes anything that
  // reached beyond it.
  if (!WriteAllAt(fd.Get(), plan.index.data(), plan.index.size(), static_cast<off_t>(plan.indexOffset)) ||
      ::ftruncate(fd.Get(), static_cast<off_t>(plan.NewSize())) != 0) {
    return fail("the index cannot be written");
  }
  for (const auto& [at, value] : plan.patches) {
    const std::array<uint8_t, 4> bytes{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                       static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    if (!WriteAllAt(fd.Get(), bytes.data(), bytes.size(), static_cast<off_t>(at))) {
      return fail("the headers cannot be written");
    }
  }
  if (::fsync(fd.Get()) != 0) return fail("the file cannot be synced");
  result.repaired = true;
  return result;
}

}  // namespace vorlane
