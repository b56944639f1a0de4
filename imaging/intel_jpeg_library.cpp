#include "imaging/intel_jpeg_library.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/core/errors.h"
#include "platform/files/files.h"

namespace vorlane {
namespace {

constexpr std::string_view kInitFailed = "Failed to initialise the IJL library: ";
constexpr std::string_view kReadFailed = "Failed to read JPG: ";
constexpr std::string_view kDataFailed = "Cannot read Image Data from file: ";
constexpr std::string_view kSaveFailed = "Failed to save to JPG: ";

constexpr int kSubsampling = TJSAMP_420;

[[noreturn]] void Fail(std::string_view step, std::string_view detail) {
  RaiseError(kJpegError, std::string(step) + std::string(detail), kJpegErrorSource);
}

// A codec call returned -1: a warning (damaged data that was still decoded) is traced and counts as
// success; an error raises with the step's text.
void CheckFailure(tjhandle handle, std::string_view step) {
  const std::string message = tjGetErrorStr2(handle);
  if (tjGetErrorCode(handle) != TJERR_WARNING) Fail(step, message);
  DebugTrace("JPEG warning: " + message);
}

// The calling thread's codec handles and encoder scratch buffer, made on first use.
class ThreadCodec {
 public:
  ~ThreadCodec() {
    if (compressor_) tjDestroy(compressor_);
    if (decompressor_) tjDestroy(decompressor_);
  }

  tjhandle Compressor() { return compressor_ ? compressor_ : (compressor_ = Made(tjInitCompress())); }
  tjhandle Decompressor() { return decompressor_ ? decompressor_ : (decompressor_ = Made(tjInitDecompress())); }
  // A decoder that failed can keep tables of the damaged data and fail every later image.
  void DropDecompressor() {
    if (decompressor_) tjDestroy(decompressor_);
    decompressor_ = nullptr;
  }

  // At least `size` bytes, kept between calls.
  uint8_t* Scratch(size_t size) {
    if (scratchSize_ < size) {
      scratch_.reset(new uint8_t[size]);
      scratchSize_ = size;
    }
    return scratch_.get();
  }

 private:
  static tjhandle Made(tjhandle handle) {
    if (!handle) Fail(kInitFailed, tjGetErrorStr2(nullptr));
    return handle;
  }

  tjhandle compressor_ = nullptr;
  tjhandle decompressor_ = nullptr;
  std::unique_ptr<uint8_t[]> scratch_;
  size_t scratchSize_ = 0;
};

ThreadCodec& Codec() {
  thread_local ThreadCodec codec;
  return codec;
}

// The encoder's worst-case output for the image; the encoder never writes more.
unsigned long WorstCaseSize(const DIBSection& image) {
  if (image.IsEmpty()) Fail(kSaveFailed, "the image is empty");
  const unsigned long size = tjBufSize(image.Width(), image.Height(), kSubsampling);
  if (size == static_cast<unsigned long>(-1)) Fail(kSaveFailed, tjGetErrorStr2(nullptr));
  return size;
}

// Encodes into `out`, which holds at least WorstCaseSize bytes; returns the JPEG length.
unsigned long Compress(const DIBSection& image, uint8_t* out, int32_t quality) {
  tjhandle handle = Codec().Compressor();
  unsigned char* target = out;
  unsigned long length = 0;
  if (tjCompress2(handle, image.PointerToBits(), image.Width(), image.BytesPerScanLine(), image.Height(), TJPF_BGR,
                  &target, &length, kSubsampling, std::clamp(quality, 1, 100), TJFLAG_BOTTOMUP | TJFLAG_NOREALLOC) != 0)
    CheckFailure(handle, kSaveFailed);
  return length;
}

}  // namespace

bool LoadJPG(DIBSection& image, const std::string& path) {
  Bytes data;
  if (!ReadFileBytes(path, data)) Fail(kReadFailed, "cannot open the file " + path);
  return LoadJPGFromBytes(image, data);
}

namespace {

bool Decode(DIBSection& image, std::span<const uint8_t> bytes) {
  tjhandle handle = Codec().Decompressor();
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  const int header =
      tjDecompressHeader3(handle, bytes.data(), bytes.size(), &width, &height, &subsampling, &colourspace);
  // The header pass also "succeeds" on data that ends before the frame header, leaving no size.
  if (width < 1 || height < 1)
    Fail(kReadFailed, header != 0 ? tjGetErrorStr2(handle) : "the data ends before the image header");
  if (header != 0) CheckFailure(handle, kReadFailed);
  if (width > kMaxImageSide || height > kMaxImageSide || int64_t{width} * height > kMaxImagePixels)
    Fail(kReadFailed, "an image of " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels is larger than the limit");
  if (!image.CreateForOverwrite(width, height)) return false;
  if (tjDecompress2(handle, bytes.data(), bytes.size(), image.PointerToBits(), width, image.BytesPerScanLine(), height,
                    TJPF_BGR, TJFLAG_BOTTOMUP) != 0)
    CheckFailure(handle, kDataFailed);
  return true;
}

}  // namespace

bool LoadJPGFromBytes(DIBSection& image, std::span<const uint8_t> bytes) {
  try {
    return Decode(image, bytes);
  } catch (const ComError&) {
    Codec().DropDecompressor();
    throw;
  }
}

bool SaveJPGToBuffer(const DIBSection& image, uint8_t* buffer, int32_t& size, int32_t quality) {
  const unsigned long worst = WorstCaseSize(image);
  if (!buffer || size < 0) Fail(kSaveFailed, "no output buffer");
  const auto capacity = static_cast<unsigned long>(size);
  if (capacity >= worst) {
    size = static_cast<int32_t>(Compress(image, buffer, quality));
    return true;
  }
  // The encoder assumes a worst-case buffer: encode aside, then copy only what fits.
  uint8_t* scratch = Codec().Scratch(worst);
  const unsigned long length = Compress(image, scratch, quality);
  if (length > capacity)
    Fail(kSaveFailed, "the JPEG of " + std::to_string(length) + " bytes does not fit a buffer of " +
                          std::to_string(capacity) + " bytes");
  std::memcpy(buffer, scratch, length);
  size = static_cast<int32_t>(length);
  return true;
}

bool SaveJPGToBytes(const DIBSection& image, Bytes& bytes, int32_t quality) {
  uint8_t* scratch = Codec().Scratch(WorstCaseSize(image));
  const unsigned long length = Compress(image, scratch, quality);
  bytes.assign(scratch, scratch + length);
  return true;
}

int64_t JpegBufferSize(const DIBSection& image) {
  if (image.IsEmpty()) return 0;
  const unsigned long size = tjBufSize(image.Width(), image.Height(), kSubsampling);
  return size == static_cast<unsigned long>(-1) ? 0 : static_cast<int64_t>(size);
}

}  // namespace vorlane
