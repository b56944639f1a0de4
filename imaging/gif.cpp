#include "imaging/gif.h"

#include <algorithm>
#include <array>

#include "platform/core/errors.h"

namespace vorlane {
namespace {

constexpr uint8_t kClearCode = 128;
constexpr uint8_t kEndCode = 129;
constexpr size_t kSubBlockSize = 255;
// A clear code opens each run of 31 pixel codes, so the decoder's table never needs 9-bit codes.
constexpr size_t kCodesPerClear = 32;

void PutWord(Bytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// The code stream in sub-blocks of up to 255 codes: a clear code at every 32nd position of each
// sub-block, the pixels between, and the end code right after the last pixel.
void PutImageData(Bytes& out, const std::vector<uint8_t>& pixels) {
  size_t next = 0;
  bool ended = false;
  while (!ended) {
    const size_t sizeAt = out.size();
    out.push_back(0);
    size_t count = 0;
    while (count < kSubBlockSize && !ended) {
      if (next == pixels.size()) {
        out.push_back(kEndCode);
        ended = true;
      } else if (count % kCodesPerClear == 0) {
        out.push_back(kClearCode);
      } else {
        out.push_back(pixels[next++]);
      }
      ++count;
    }
    out[sizeAt] = static_cast<uint8_t>(count);
  }
}

// Glyph rows from y - 2 down to y + 2, columns x - 1 to x + 1; 'X' is drawn.
using Glyph = std::array<const char*, 5>;

const Glyph* GlyphOf(std::string_view digit) {
  static const Glyph zero{".X.", "X.X", "X.X", "X.X", ".X."};
  static const Glyph one{".X.", "XX.", ".X.", ".X.", ".X."};
  static const Glyph eight{".X.", "X.X", ".X.", "X.X", ".X."};
  static const Glyph nine{".X.", "X.X", "XXX", "..X", ".X."};
  if (digit == "0") return &zero;
  if (digit == "1") return &one;
  if (digit == "8") return &eight;
  if (digit == "9") return &nine;
  return nullptr;
}

}  // namespace

Bytes EncodeGif(const GifImage& image, std::span<const uint32_t> palette) {
  const bool sizeValid = image.width >= 1 && image.width <= kGifMaxSide && image.height >= 1 &&
                         image.height <= kGifMaxSide &&
                         image.pixels.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  if (!sizeValid || palette.size() > kGifPaletteSize ||
      std::any_of(image.pixels.begin(), image.pixels.end(), [](uint8_t index) { return index >= kClearCode; }))
    RaiseError(err::kInvalidCall);

  Bytes out;
  out.reserve(13 + 3 * kGifPaletteSize + 12 + image.pixels.size() * 9 / 8 + 8);

  for (char c : {'G', 'I', 'F', '8', '7', 'a'}) out.push_back(static_cast<uint8_t>(c));
  PutWord(out, static_cast<uint32_t>(image.width));
  PutWord(out, static_cast<uint32_t>(image.height));
  out.push_back(0xC6);  // global colour table of 128 entries, colour resolution field 4
  out.push_back(0);     // background colour index
  out.push_back(0);     // pixel aspect ratio
  for (size_t i = 0; i < kGifPaletteSize; ++i) {
    const uint32_t colour = i < palette.size() ? palette[i] : 0xFFFFFF;
    out.push_back(static_cast<uint8_t>(colour));
    out.push_back(static_cast<uint8_t>(colour >> 8));
    out.push_back(static_cast<uint8_t>(colour >> 16));
  }
  out.push_back(',');
  PutWord(out, 0);
  PutWord(out, 0);
  PutWord(out, static_cast<uint32_t>(image.width));
  PutWord(out, static_cast<uint32_t>(image.height));
  out.push_back(0);  // no local colour table, not interlaced
  out.push_back(7);  // LZW minimum code size
  PutImageData(out, image.pixels);
  out.push_back(0);  // block terminator
  out.push_back(';');
  return out;
}

void DrawDigit(GifImage& image, std::string_view digit, int32_t x, int32_t y, uint8_t colour) {
  const Glyph* glyph = GlyphOf(digit);
  if (!glyph) return;
  auto forEachCell = [&](auto&& visit) {
    for (int64_t row = 0; row < 5; ++row)
      for (int64_t column = 0; column < 3; ++column)
        if ((*glyph)[row][column] == 'X') visit(int64_t{x} - 1 + column, int64_t{y} - 2 + row);
  };
  forEachCell([&](int64_t cx, int64_t cy) {
    if (cx < 0 || cy < 0 || cx >= image.width || cy >= image.height ||
        static_cast<size_t>(cx + cy * image.width) >= image.pixels.size())
      RaiseError(err::kSubscript);
  });
  forEachCell([&](int64_t cx, int64_t cy) { image.pixels[static_cast<size_t>(cx + cy * image.width)] = colour; });
}

}  // namespace vorlane
