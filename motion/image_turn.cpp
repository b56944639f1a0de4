#include "image_turn.h"

#include <array>
#include <utility>

#include "simd.h"

namespace vorlane::motion {
namespace {

// Output byte k of sixteen 3-byte pixels in reverse order comes from input byte ReversedSource(k).
constexpr int ReversedSource(int k) { return 3 * (15 - k / 3) + k % 3; }

// Shuffle mask for output bytes [16 * part, 16 * part + 16) from two 16-byte input windows starting
// at bytes `low` and `high`; each source byte is taken from the low window when it lies there.
template <int Part, int Low, int High, size_t... K>
constexpr std::array<int, 16> ReversedMask(std::index_sequence<K...>) {
  constexpr auto index = [](int k) {
    const int source = ReversedSource(16 * Part + k);
    return source - Low < 16 ? source - Low : 16 + source - High;
  };
  return {index(static_cast<int>(K))...};
}

template <int Part, int Low, int High>
constexpr std::array<int, 16> kReversed = ReversedMask<Part, Low, High>(std::make_index_sequence<16>());

struct FortyEight {
  U8x16 a, b, c;
};

VORLANE_ALWAYS_INLINE void Store48(uint8_t* p, const FortyEight& v) {
  Store16(p, v.a);
  Store16(p + 16, v.b);
  Store16(p + 32, v.c);
}

// The sixteen pixels at p in reverse order. The middle output draws on input bytes 15 to 32, so it
// uses two overlapping windows.
VORLANE_ALWAYS_INLINE FortyEight ReversedSixteen(const uint8_t* p) {
  const U8x16 first = Load16(p);
  const U8x16 middle = Load16(p + 16);
  const U8x16 last = Load16(p + 32);
  return {Shuffle<kReversed<0, 16, 32>>(middle, last), Shuffle<kReversed<1, 15, 17>>(Load16(p + 15), Load16(p + 17)),
          Shuffle<kReversed<2, 0, 16>>(first, middle)};
}

// Four pixels in reverse order; bytes 12..15 are left over.
constexpr std::array<int, 16> kFourReversed{9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2, 12, 13, 14, 15};

VORLANE_ALWAYS_INLINE U8x16 ReverseFour(U8x16 pixels) { return Shuffle<kFourReversed>(pixels); }

VORLANE_ALWAYS_INLINE void SwapPixel(uint8_t* a, uint8_t* b) {
  std::swap(a[0], b[0]);
  std::swap(a[1], b[1]);
  std::swap(a[2], b[2]);
}

}  // namespace

VORLANE_VECTOR_CLONES void SwapReversed(uint8_t* left, uint8_t* rightEnd, int32_t count, ptrdiff_t leftAhead,
                                        ptrdiff_t rightAhead) {
  int32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    uint8_t* l = left + ptrdiff_t{i} * 3;
    uint8_t* r = rightEnd - ptrdiff_t{i + 16} * 3;
    if (leftAhead != 0) {
      __builtin_prefetch(l + leftAhead);
      __builtin_prefetch(r + rightAhead);
    }
    const FortyEight fromLeft = ReversedSixteen(l);
    const FortyEight fromRight = ReversedSixteen(r);
    Store48(l, fromRight);
    Store48(r, fromLeft);
  }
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
  // Through a byte buffer: Clang passes no 32-byte vector through the baseline build's helpers.
  for (; i + 32 <= count; i += 32) {
    uint8_t x[32];
    std::memcpy(x, a + i, 32);
    std::memcpy(a + i, b + i, 32);
    std::memcpy(b + i, x, 32);
  }
  for (; i < count; ++i) std::swap(a[i], b[i]);
}

}  // namespace vorlane::motion
