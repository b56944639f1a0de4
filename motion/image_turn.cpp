#include "image_turn.h"

#include <utility>

#include "simd.h"

namespace vorlane::motion {
namespace {

// Four 3-byte pixels in reverse order; bytes 12..15 are left over.
VORLANE_ALWAYS_INLINE U8x16 ReverseFour(U8x16 pixels) {
  return __builtin_shuffle(pixels, U8x16{9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2, 12, 13, 14, 15});
}

VORLANE_ALWAYS_INLINE void SwapPixel(uint8_t* a, uint8_t* b) {
  std::swap(a[0], b[0]);
  std::swap(a[1], b[1]);
  std::swap(a[2], b[2]);
}

}  // namespace

VORLANE_VECTOR_CLONES void SwapReversed(uint8_t* left, uint8_t* rightEnd, int32_t count) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    uint8_t* l = left + ptrdiff_t{i} * 3;
    uint8_t* r = rightEnd - ptrdiff_t{i + 4} * 3;
    const U8x16 fromLeft = Load12(l);
    const U8x16 fromRight = Load12(r);
    Store12(l, ReverseFour(fromRight));
    Store12(r, ReverseFour(fromLeft));
  }
  for (; i < count; ++i) SwapPixel(left + ptrdiff_t{i} * 3, rightEnd - ptrdiff_t{i + 1} * 3);
}

VORLANE_VECTOR_CLONES void SwapBytes(uint8_t* a, uint8_t* b, size_t count) {
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const U8x16 x = Load16(a + i);
    const U8x16 y = Load16(b + i);
    Store16(a + i, y);
    Store16(b + i, x);
  }
  for (; i < count; ++i) std::swap(a[i], b[i]);
}

}  // namespace vorlane::motion
