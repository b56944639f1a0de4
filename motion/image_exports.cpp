// FlipImage and EnhanceImage on 24-bit images with rows padded to a multiple of 4 bytes.
#include <cmath>

#include "buffer_checks.h"
#include "image_turn.h"
#include "vorlane/motion.h"

using namespace vorlane::motion;

extern "C" int32_t FlipImage(uint8_t* pixels, size_t length, int16_t width, int16_t height, int16_t mode) {
  if (mode < 1 || mode > 3 || width < 1 || height < 1) return 0;
  const int64_t stride = Stride24(width);
  const int64_t rowBytes = int64_t{width} * 3;
  if (pixels == nullptr || length < RowsSpan(height, stride, rowBytes)) return kRefused;
  const auto row = [&](int32_t y) { return pixels + y * stride; };
  // Rows are short memory streams the hardware prefetcher meets late, so each pass fetches the
  // rows of the next one.
  if (mode == 1) {
    for (int32_t y = 0; y < height; ++y) {
      const ptrdiff_t ahead = y + 1 < height ? stride : 0;
      SwapReversed(row(y), row(y) + rowBytes, width / 2, ahead, ahead);
    }
    return 0;
  }
  int32_t top = 0;
  int32_t bottom = height - 1;
  for (; top < bottom; ++top, --bottom) {
    if (mode == 2) {
      SwapBytes(row(top), row(bottom), static_cast<size_t>(rowBytes));
    } else {
      // Swapped and mirrored in one pass.
      const bool more = top + 1 < bottom - 1;
      SwapReversed(row(top), row(bottom) + rowBytes, width, more ? stride : 0, more ? -stride : 0);
    }
  }
  if (top == bottom && mode == 3) SwapReversed(row(top), row(top) + rowBytes, width / 2);
  return 0;
}

extern "C" int32_t EnhanceImage(uint8_t* pixels, size_t length, int16_t width, int16_t height, double gamma,
                                int16_t offset) {
  if (!std::isfinite(gamma)) return kRefused;
  if (width < 1 || height < 1) return 0;
  const uint64_t bytes = static_cast<uint64_t>(height * Stride24(width));
  if (pixels == nullptr || length < bytes) return kRefused;
  uint8_t curve[256];
  for (int b = 0; b < 256; ++b) {
    const double value = offset + 255.0 * std::pow(b / 255.0, gamma);
    curve[b] = static_cast<uint8_t>(value < 0.0 ? 0.0 : (value > 255.0 ? 255.0 : value));
  }
  for (uint64_t i = 0; i < bytes; ++i) pixels[i] = curve[pixels[i]];
  return 0;
}
