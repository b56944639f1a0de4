// Portable 16- and 32-byte vectors (GCC and Clang vector extensions) and the attribute that builds a kernel
// once for AVX2 and once for the baseline, chosen at load time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__x86_64__) && !defined(VORLANE_MOTION_BASELINE_ONLY)
#define VORLANE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VORLANE_VECTOR_CLONES
#endif

#define VORLANE_ALWAYS_INLINE inline __attribute__((always_inline))
// For lambdas that must be built with the target of the kernel that calls them.
#define VORLANE_INLINE_LAMBDA __attribute__((always_inline))

namespace vorlane::motion {

typedef uint8_t U8x16 __attribute__((vector_size(16)));
typedef uint32_t U32x4 __attribute__((vector_size(16)));
typedef uint64_t U64x2 __attribute__((vector_size(16)));
typedef char I8x16 __attribute__((vector_size(16)));
typedef uint8_t U8x32 __attribute__((vector_size(32)));
typedef uint32_t U32x8 __attribute__((vector_size(32)));
typedef uint64_t U64x4 __attribute__((vector_size(32)));

// The 32- and 64-bit views of a byte vector.
template <class V>
struct LaneTypes;
template <>
struct LaneTypes<U8x16> {
  using U32 = U32x4;
  using U64 = U64x2;
};
template <>
struct LaneTypes<U8x32> {
  using U32 = U32x8;
  using U64 = U64x4;
};

template <class V>
VORLANE_ALWAYS_INLINE V Splat(uint8_t b) {
  V v{};
  return v + b;
}

VORLANE_ALWAYS_INLINE U8x16 Load16(const uint8_t* p) {
  U8x16 v;
  std::memcpy(&v, p, 16);
  return v;
}

// Twelve bytes into bytes 4..15; bytes 0..3 are zero.
VORLANE_ALWAYS_INLINE U8x16 Load12High(const uint8_t* p) {
  uint32_t first;
  uint64_t rest;
  std::memcpy(&first, p, 4);
  std::memcpy(&rest, p + 4, 8);
  return reinterpret_cast<U8x16>(U64x2{uint64_t{first} << 32, rest});
}

// Bytes 12..15 are zero.
VORLANE_ALWAYS_INLINE U8x16 Load12(const uint8_t* p) {
  uint64_t low;
  uint32_t high;
  std::memcpy(&low, p, 8);
  std::memcpy(&high, p + 8, 4);
  return reinterpret_cast<U8x16>(U64x2{low, high});
}

VORLANE_ALWAYS_INLINE U8x32 Load32(const uint8_t* p) {
  U8x32 v;
  std::memcpy(&v, p, 32);
  return v;
}

VORLANE_ALWAYS_INLINE void Store16(uint8_t* p, U8x16 v) { std::memcpy(p, &v, 16); }

VORLANE_ALWAYS_INLINE void Store32(uint8_t* p, U8x32 v) { std::memcpy(p, &v, 32); }

VORLANE_ALWAYS_INLINE void Store12(uint8_t* p, U8x16 v) {
  const U64x2 halves = reinterpret_cast<U64x2>(v);
  const uint64_t low = halves[0];
  const auto high = static_cast<uint32_t>(halves[1]);
  std::memcpy(p, &low, 8);
  std::memcpy(p + 8, &high, 4);
}

// Lane i of the result is lane Mask[i] of a, or of b from index N on (N lanes a vector). The mask is
// a constant array, so GCC and Clang both build the shuffle from its indices.
template <const auto& Mask, class V, size_t... I>
VORLANE_ALWAYS_INLINE V ShuffleBy(V a, V b, std::index_sequence<I...>) {
  return __builtin_shufflevector(a, b, Mask[I]...);
}

template <const auto& Mask, class V>
VORLANE_ALWAYS_INLINE V Shuffle(V a, V b) {
  return ShuffleBy<Mask>(a, b, std::make_index_sequence<std::tuple_size_v<std::decay_t<decltype(Mask)>>>());
}

template <const auto& Mask, class V>
VORLANE_ALWAYS_INLINE V Shuffle(V a) {
  return Shuffle<Mask>(a, a);
}

inline constexpr std::array<int, 16> kHighEightTwice{8, 9, 10, 11, 12, 13, 14, 15, 8, 9, 10, 11, 12, 13, 14, 15};
inline constexpr std::array<int, 32> kHighEightsTwice{8,  9,  10, 11, 12, 13, 14, 15, 8,  9,  10, 11, 12, 13, 14, 15,
                                                      24, 25, 26, 27, 28, 29, 30, 31, 24, 25, 26, 27, 28, 29, 30, 31};
inline constexpr std::array<int, 4> kSwapWordPairs{1, 0, 3, 2};
inline constexpr std::array<int, 16> kBytesZeroAndEight{0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8};

VORLANE_ALWAYS_INLINE U8x32 Join(U8x16 low, U8x16 high) {
  return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
}

VORLANE_ALWAYS_INLINE U8x16 Low(U8x32 v) {
  return __builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

VORLANE_ALWAYS_INLINE U8x16 High(U8x32 v) {
  return __builtin_shufflevector(v, v, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
}

template <class V>
VORLANE_ALWAYS_INLINE V Max(V a, V b) {
  return a > b ? a : b;
}
template <class V>
VORLANE_ALWAYS_INLINE V Min(V a, V b) {
  return a < b ? a : b;
}

// Sum of the 16 byte lanes, which must not pass 255.
VORLANE_ALWAYS_INLINE uint32_t SumBytes(U8x16 v) {
  const U8x16 folded = v + Shuffle<kHighEightTwice>(v);
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  return static_cast<uint32_t>((reinterpret_cast<U64x2>(folded)[0] * kOnes) >> 56);
}

// Sums of the bytes of each 16-byte half, which must not pass 255.
VORLANE_ALWAYS_INLINE void SumHalves(U8x32 v, uint32_t& low, uint32_t& high) {
  const U8x32 folded = v + Shuffle<kHighEightsTwice>(v);
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  const U64x4 words = reinterpret_cast<U64x4>(folded);
  low = static_cast<uint32_t>((words[0] * kOnes) >> 56);
  high = static_cast<uint32_t>((words[2] * kOnes) >> 56);
}

// Sums of the two groups of eight bytes.
VORLANE_ALWAYS_INLINE U64x2 SumsOfEights(U8x16 v) {
#if defined(__SSE2__)
  return reinterpret_cast<U64x2>(__builtin_ia32_psadbw128(reinterpret_cast<I8x16>(v), I8x16{}));
#else
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  const auto halves = reinterpret_cast<U64x2>(v);
  return U64x2{(halves[0] * kOnes) >> 56, (halves[1] * kOnes) >> 56};
#endif
}

// Writes the byte sums of the two 16-byte halves (each at most 127) to out[0] and out[1].
VORLANE_ALWAYS_INLINE void StoreHalfSums(U8x32 v, uint8_t* out) {
  const auto words = reinterpret_cast<U64x4>(v);
  const U64x4 folded = words + Shuffle<kSwapWordPairs>(words);
  const U64x2 sums = SumsOfEights(reinterpret_cast<U8x16>(__builtin_shufflevector(folded, folded, 0, 2)));
  const U8x16 packed = Shuffle<kBytesZeroAndEight>(reinterpret_cast<U8x16>(sums));
  std::memcpy(out, &packed, 2);
}

// One bit for each lane that is all ones (the lanes of a comparison are all ones or zero).
template <class Lanes>
VORLANE_ALWAYS_INLINE uint32_t MoveMask(Lanes lanes) {
  static_assert(sizeof(Lanes) == 16);
#if defined(__SSE2__)
  return static_cast<uint32_t>(__builtin_ia32_pmovmskb128(reinterpret_cast<I8x16>(lanes)));
#else
  const auto bytes = reinterpret_cast<U8x16>(lanes);
  uint32_t bits = 0;
  for (int i = 0; i < 16; ++i) bits |= uint32_t{bytes[i] >> 7} << i;
  return bits;
#endif
}

VORLANE_ALWAYS_INLINE bool AllZero(U8x16 v) {
  const U64x2 halves = reinterpret_cast<U64x2>(v);
  return (halves[0] | halves[1]) == 0;
}

}  // namespace vorlane::motion
