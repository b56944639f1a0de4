// Small palette images written as uncompressed GIF87a files, and the digit glyphs drawn into them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/data/bytes.h"

namespace vorlane {

// One colour index byte per pixel, at x + y * width; y = 0 is the top row.
struct GifImage {
  GifImage() = default;
  GifImage(int32_t width_, int32_t height_, uint8_t fill = 0)
      : width(width_),
        height(height_),
        pixels(static_cast<size_t>(width_ > 0 && height_ > 0 ? width_ * int64_t{height_} : 0), fill) {}

  uint8_t& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(x) + static_cast<size_t>(y) * width]; }
  uint8_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(x) + static_cast<size_t>(y) * width]; }

  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;
};

inline constexpr int32_t kGifMaxSide = 32767;
inline constexpr size_t kGifPaletteSize = 128;

// The GIF file: a 128-entry colour table from the palette (colours red + 256 * green + 65536 *
// blue), filled up with white, and the pixels as 8-bit codes with a clear code before every 31.
// Raises 5 for a side outside 1..32767, a pixel count that does not match the size, more than 128
// palette colours or a colour index of 128 or more.
Bytes EncodeGif(const GifImage& image, std::span<const uint32_t> palette);

// Draws the 3 x 5 glyph of "0", "1", "8" or "9" centred on (x, y) in the colour index; any other
// text draws nothing. A glyph cell outside the image raises 9 before anything is drawn.
void DrawDigit(GifImage& image, std::string_view digit, int32_t x, int32_t y, uint8_t colour);

}  // namespace vorlane
