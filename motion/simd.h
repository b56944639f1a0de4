// Portable 16-byte vectors (GCC vector extensions) and the attribute that builds a kernel once for
// AVX2 and once for the baseline, chosen at load time.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#define VORLANE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VORLANE_VECTOR_CLONES
#endif

#define VORLANE_ALWAYS_INLINE inline __attribute__((always_inline))

namespace vorlane::motion {

typedef uint8_t U8x16 __attribute__((vector_size(16)));
typedef uint32_t U32x4 __attribute__((vector_size(16)));
typedef uint64_t U64x2 __attribute__((vector_size(16)));

VORLANE_ALWAYS_INLINE U8x16 Splat(uint8_t b) { return U8x16{b, b, b, b, b, b, b, b, b, b, b, b, b, b, b, b}; }

VORLANE_ALWAYS_INLINE U8x16 Load16(const uint8_t* p) {
  U8x16 v;
  std::memcpy(&v, p, 16);
  return v;
}

// Bytes 12..15 are zero.
VORLANE_ALWAYS_INLINE U8x16 Load12(const uint8_t* p) {
  U8x16 v{};
  std::memcpy(&v, p, 12);
  return v;
}

VORLANE_ALWAYS_INLINE void Store16(uint8_t* p, U8x16 v) { std::memcpy(p, &v, 16); }

VORLANE_ALWAYS_INLINE void Store12(uint8_t* p, U8x16 v) { std::memcpy(p, &v, 12); }

// Sum of the 16 byte lanes; the eight bytes of each half must sum to at most 255.
VORLANE_ALWAYS_INLINE uint32_t SumBytes(U8x16 v) {
  const U64x2 halves = reinterpret_cast<U64x2>(v);
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  return static_cast<uint32_t>(((halves[0] * kOnes) >> 56) + ((halves[1] * kOnes) >> 56));
}

VORLANE_ALWAYS_INLINE bool AllZero(U8x16 v) {
  const U64x2 halves = reinterpret_cast<U64x2>(v);
  return (halves[0] | halves[1]) == 0;
}

}  // namespace vorlane::motion
