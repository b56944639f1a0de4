/*
 * Owns a 24-bit bitmap as an aligned pixel block and the header that describes it. Create and
 * CreateForOverwrite go through Make, which reuses a block of the same size or has CreateDIB
 * allocate a new one; CreateFromPackedDIB checks the given bytes before it takes the same path. A
 * null bits_ marks the object as empty whatever the header says, so code that touches pixels tests
 * it before relying on the header's size.
 */
#include "imaging/dib_section.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <random>

namespace vorlane {
namespace {

constexpr std::align_val_t kBitsAlignment{64};

// Rounds up to a multiple of 4: width 5 gives 15 bytes, and (15 + 3) & ~3 = 16; width 4 gives 12,
// which stays 12.
int64_t RowLength(int64_t width) { return (width * 3 + 3) & ~int64_t{3}; }

bool SizeAccepted(int32_t width, int32_t height) {
  // Multiplied in 64 bits, since 65536 x 65536 would overflow a 32-bit product.
  return width >= 1 && height >= 1 && int64_t{width} * height <= kMaxImagePixels;
}

}  // namespace

// Memory from the aligned new[] must be released with the same alignment.
void DIBSection::AlignedDelete::operator()(uint8_t* p) const { ::operator delete[](p, kBitsAlignment); }

bool DIBSection::Create(int32_t width, int32_t height) { return Make(width, height, true); }

bool DIBSection::CreateForOverwrite(int32_t width, int32_t height) { return Make(width, height, false); }

bool DIBSection::Make(int32_t width, int32_t height, bool clear) {
  // bits_ is tested as well because ClearUp leaves the old size in the header. On reuse,
  // WriteHeader also resets the resolution values an earlier image may have left.
  if (bits_ && width == header_.biWidth && height == header_.biHeight) {
    if (clear) std::memset(bits_.get(), 0, header_.biSizeImage);
    WriteHeader(width, height);
    return true;
  }
  // Released before the new block is allocated, so the two are never held together. The old image
  // is therefore gone even when CreateDIB fails.
  ClearUp();
  if (CreateDIB(width, height)) return true;
  MakeEmpty();
  return false;
}

bool DIBSection::CreateDIB(int32_t width, int32_t height) {
  if (!SizeAccepted(width, height)) return false;
  const int64_t sizeImage = RowLength(width) * height;  // at most 192 MiB under the pixel cap
  auto* memory = static_cast<uint8_t*>(::operator new[](static_cast<size_t>(sizeImage), kBitsAlignment, std::nothrow));
  if (!memory) return false;
  // Clears the padding too, which writers that fill only pixels leave alone.
  std::memset(memory, 0, static_cast<size_t>(sizeImage));
  bits_.reset(memory);
  WriteHeader(width, height);
  return true;
}

void DIBSection::WriteHeader(int32_t width, int32_t height) {
  header_ = BitmapInfoHeader{};
  header_.biSize = sizeof(BitmapInfoHeader);
  header_.biWidth = width;
  header_.biHeight = height;
  header_.biPlanes = 1;
  header_.biBitCount = 24;
  header_.biCompression = 0;
  // Fits in 32 bits under the pixel cap. The worst case is width 1, where 3 bytes are padded to 4:
  // 67108864 rows take 256 MiB.
  header_.biSizeImage = static_cast<uint32_t>(RowLength(width) * height);
}

void DIBSection::ClearUp() { bits_.reset(); }

void DIBSection::MakeEmpty() {
  bits_.reset();
  header_ = BitmapInfoHeader{};
}

bool DIBSection::CreateFromPackedDIB(const uint8_t* pointer, size_t length) {
  BitmapInfoHeader source;
  if (!pointer || length < sizeof source) {
    MakeEmpty();
    return false;
  }
  // Copied out because the pointer need not be aligned for the struct.
  std::memcpy(&source, pointer, sizeof source);
  const uint64_t pixelsAt = uint64_t{source.biSize} + uint64_t{source.biClrUsed} * 4;
  // The order matters: the size is accepted before RowLength uses it, and pixelsAt <= length keeps
  // the subtraction from wrapping. A 5 x 2 bitmap without a colour table needs 40 + 2 * 16 = 72
  // bytes. A negative height, which marks a top-down bitmap, fails in SizeAccepted.
  const bool usable = source.biSize >= sizeof source && source.biBitCount == 24 && source.biCompression == 0 &&
                      SizeAccepted(source.biWidth, source.biHeight) && pixelsAt <= length &&
                      static_cast<uint64_t>(RowLength(source.biWidth) * source.biHeight) <= length - pixelsAt;
  if (!usable || !CreateForOverwrite(source.biWidth, source.biHeight)) {
    MakeEmpty();
    return false;
  }
  std::memcpy(bits_.get(), pointer + pixelsAt, header_.biSizeImage);
  // Set after CreateForOverwrite, whose WriteHeader zeroes them.
  header_.biXPelsPerMeter = source.biXPelsPerMeter;
  header_.biYPelsPerMeter = source.biYPelsPerMeter;
  return true;
}

int32_t DIBSection::BytesPerScanLine() const { return static_cast<int32_t>(RowLength(header_.biWidth)); }

std::span<uint8_t> DIBSection::Bits() {
  if (!bits_) return {};
  return {bits_.get(), header_.biSizeImage};
}

std::span<const uint8_t> DIBSection::Bits() const {
  if (!bits_) return {};
  return {bits_.get(), header_.biSizeImage};
}

uint8_t* DIBSection::PointerToPixel(int32_t column, int32_t row) {
  if (!bits_ || column < 0 || row < 0 || column >= Width() || row >= Height()) return nullptr;
  return bits_.get() + static_cast<size_t>(column) * 3 + static_cast<size_t>(row) * BytesPerScanLine();
}

const uint8_t* DIBSection::PointerToPixel(int32_t column, int32_t row) const {
  return const_cast<DIBSection*>(this)->PointerToPixel(column, row);
}

void DIBSection::RandomiseBits(bool gray) {
  if (!bits_) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // Seeded with the second of the UTC day, so two calls within one second at the same size and
  // mode give the same noise.
  std::minstd_rand generator(
      static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count() % 86400));
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  // Rounds halves to even, the default rounding mode.
  auto level = [&] { return static_cast<uint8_t>(std::nearbyint(fraction(generator) * 255.0)); };
  const int32_t width = Width();
  const int32_t height = Height();
  const size_t stride = static_cast<size_t>(BytesPerScanLine());
  if (gray) {
    for (int32_t row = 0; row < height; ++row) {
      uint8_t* pixel = bits_.get() + row * stride;
      for (int32_t column = 0; column < width; ++column, pixel += 3) {
        const uint8_t v = level();
        pixel[0] = pixel[1] = pixel[2] = v;
      }
    }
    return;
  }
  // Goes column by column, unlike the grey branch, and draws green before red. For a given seed,
  // this order decides which value each pixel gets.
  for (int32_t column = 0; column < width; ++column) {
    for (int32_t row = 0; row < height; ++row) {
      uint8_t* pixel = bits_.get() + row * stride + static_cast<size_t>(column) * 3;
      pixel[0] = 0;
      pixel[1] = level();
      pixel[2] = level();
    }
  }
}

}  // namespace vorlane
