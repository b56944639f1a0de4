#include "motion_scan_vector.h"

#include <algorithm>
#include <array>
#include <utility>

#include "motion_scan_grid.h"
#include "simd.h"

namespace vorlane::motion {
namespace {

// Compares value lanes with the stored ones: a lane changed when its difference reaches the
// threshold (none above 255, all at 0 or less). Differences of all blocks gather for AllIdentical.
class LaneComparer {
 public:
  explicit LaneComparer(int32_t threshold)
      : limit_(Splat<U8x32>(static_cast<uint8_t>(std::clamp(threshold, 0, 255)))),
        one_(Splat<U8x32>(threshold > 255 ? 0 : 1)) {}

  // Stores values in place of those at previous; returns 1 in each lane that changed.
  VORLANE_ALWAYS_INLINE U8x16 Compare(U8x16 values, uint8_t* previous) {
    const U8x16 old = Load16(previous);
    Store16(previous, values);
    const U8x16 difference = Max(values, old) - Min(values, old);
    differed16_ |= difference;
    return Changed(difference, Low(limit_), Low(one_));
  }

  VORLANE_ALWAYS_INLINE U8x32 Compare(U8x32 values, uint8_t* previous) {
    const U8x32 old = Load32(previous);
    Store32(previous, values);
    const U8x32 difference = Max(values, old) - Min(values, old);
    differed32_ |= difference;
    return Changed(difference, limit_, one_);
  }

  bool AllIdentical() const { return AllZero(differed16_ | Low(differed32_) | High(differed32_)); }

 private:
  template <class V>
  VORLANE_ALWAYS_INLINE static V Changed(V difference, V limit, V one) {
    return reinterpret_cast<V>(difference >= limit) & one;
  }

  U8x32 limit_;
  U8x32 one_;
  U8x16 differed16_{};
  U8x32 differed32_{};
};

// Rows of four pixels are loaded so that 3-byte pixels start at byte 4 and 4-byte ones at byte 0.
template <int Bpp>
constexpr int kLead = Bpp == 3 ? 4 : 0;

// Byte i of the mask that turns each 16-byte row into four 32-bit lanes: greens, blues, reds and
// the reds again.
template <int Bpp>
constexpr uint8_t GatherIndex(size_t i) {
  const int half = static_cast<int>(i / 16);
  const int lane = static_cast<int>(i % 16) / 4;
  const int pixel = static_cast<int>(i % 4);
  const int channel = lane == 0 ? 1 : lane == 1 ? 0 : 2;
  return static_cast<uint8_t>(half * 16 + kLead<Bpp> + pixel * Bpp + channel);
}

template <int Bpp, size_t... I>
constexpr std::array<int, sizeof...(I)> GatherMask(std::index_sequence<I...>) {
  return {GatherIndex<Bpp>(I)...};
}

template <int Bpp, class V>
constexpr auto kGather = GatherMask<Bpp>(std::make_index_sequence<sizeof(V)>());

// Element i of an in-lane unpack of two vectors of n elements of type E: the low (or high) elements
// of each 16 bytes interleaved.
template <class E>
constexpr E UnpackIndex(size_t i, size_t n, bool high) {
  constexpr size_t kPerHalf = 16 / sizeof(E);
  const size_t half = i / kPerHalf;
  const size_t j = i % kPerHalf;
  return static_cast<E>(half * kPerHalf + (high ? kPerHalf / 2 : 0) + j / 2 + (j % 2 != 0 ? n : 0));
}

template <class E, size_t... I>
constexpr std::array<int, sizeof...(I)> UnpackMask(bool high, std::index_sequence<I...>) {
  return {static_cast<int>(UnpackIndex<E>(I, sizeof...(I), high))...};
}

template <class V, class E, bool High>
constexpr auto kUnpack = UnpackMask<E>(High, std::make_index_sequence<sizeof(V) / sizeof(E)>());

// The values of 4 x 4 squares (one in each 16 bytes) from their four row loads, row by row.
template <int Bpp, class V>
VORLANE_ALWAYS_INLINE V SquareValues(V row0, V row1, V row2, V row3) {
  using U32 = typename LaneTypes<V>::U32;
  using U64 = typename LaneTypes<V>::U64;
  constexpr const auto& gather = kGather<Bpp, V>;
  const auto t0 = reinterpret_cast<U32>(Shuffle<gather>(row0));
  const auto t1 = reinterpret_cast<U32>(Shuffle<gather>(row1));
  const auto t2 = reinterpret_cast<U32>(Shuffle<gather>(row2));
  const auto t3 = reinterpret_cast<U32>(Shuffle<gather>(row3));
  // Transpose the lanes: greens of rows 0..3, blues of rows 0..3, reds of rows 0..3.
  constexpr const auto& low32 = kUnpack<U32, uint32_t, false>;
  constexpr const auto& high32 = kUnpack<U32, uint32_t, true>;
  constexpr const auto& low64 = kUnpack<U64, uint64_t, false>;
  constexpr const auto& high64 = kUnpack<U64, uint64_t, true>;
  const auto greenBlue01 = reinterpret_cast<U64>(Shuffle<low32>(t0, t1));
  const auto greenBlue23 = reinterpret_cast<U64>(Shuffle<low32>(t2, t3));
  const auto red01 = reinterpret_cast<U64>(Shuffle<high32>(t0, t1));
  const auto red23 = reinterpret_cast<U64>(Shuffle<high32>(t2, t3));
  const auto green = reinterpret_cast<U32>(Shuffle<low64>(greenBlue01, greenBlue23));
  const auto blue = reinterpret_cast<U32>(Shuffle<high64>(greenBlue01, greenBlue23));
  const auto red = reinterpret_cast<U32>(Shuffle<low64>(red01, red23));
  const U32 values = (green & 0xF8F8F8F8u) | ((blue >> 5) & 0x06060606u) | ((red >> 7) & 0x01010101u);
  return reinterpret_cast<V>(values);
}

// Four pixels of a row. A 16-byte load around 3-byte pixels starts 4 bytes before them, which lies
// inside the row for any corner x >= 4; tight loads (first column) read just the 12 pixel bytes.
template <int Bpp, bool Tight>
VORLANE_ALWAYS_INLINE U8x16 LoadFour(const uint8_t* pixel) {
  if constexpr (Bpp == 4) {
    return Load16(pixel);
  } else if constexpr (Tight) {
    return Load12High(pixel);
  } else {
    return Load16(pixel - kLead<Bpp>);
  }
}

template <int Bpp, bool Tight>
VORLANE_ALWAYS_INLINE U8x16 Square(const uint8_t* corner, ptrdiff_t rowStep) {
  return SquareValues<Bpp>(LoadFour<Bpp, Tight>(corner), LoadFour<Bpp, Tight>(corner + rowStep),
                           LoadFour<Bpp, Tight>(corner + 2 * rowStep), LoadFour<Bpp, Tight>(corner + 3 * rowStep));
}

// Two squares in one vector, the left one in the low half; right lies at x >= 4.
template <int Bpp, bool TightLeft>
VORLANE_ALWAYS_INLINE U8x32 SquarePair(const uint8_t* left, const uint8_t* right, ptrdiff_t rowStep) {
  const auto row = [&](int j) VORLANE_INLINE_LAMBDA {
    return Join(LoadFour<Bpp, TightLeft>(left + j * rowStep), LoadFour<Bpp, false>(right + j * rowStep));
  };
  return SquareValues<Bpp>(row(0), row(1), row(2), row(3));
}

// What both vector kernels hold: the row step and the comparer.
class VectorKernel {
 public:
  explicit VectorKernel(const ScanJob& job) : rowStep_(job.rowStep), comparer_(job.threshold) {}

  bool AllIdentical() const { return comparer_.AllIdentical(); }

 protected:
  ptrdiff_t rowStep_;
  LaneComparer comparer_;
};

// 4 x 4 blocks, one at a time or two neighbours whose stored values follow each other.
template <int Bpp>
class Kernel4 : public VectorKernel {
 public:
  static constexpr bool kPairs = true;
  static constexpr int32_t kSize = 4;

  using VectorKernel::VectorKernel;

  VORLANE_ALWAYS_INLINE int64_t CompareFirst(const uint8_t* corner, uint8_t* previous) {
    return SumBytes(comparer_.Compare(Square<Bpp, true>(corner, rowStep_), previous));
  }

  VORLANE_ALWAYS_INLINE int64_t Compare(const uint8_t* corner, uint8_t* previous) {
    return SumBytes(comparer_.Compare(Square<Bpp, false>(corner, rowStep_), previous));
  }

  VORLANE_ALWAYS_INLINE void ComparePair(const uint8_t* corner, const uint8_t* next, uint8_t* previous,
                                         uint8_t counts[2]) {
    StoreHalfSums(comparer_.Compare(SquarePair<Bpp, false>(corner, next, rowStep_), previous), counts);
  }
};

// The 32-bit lanes of two square pairs, taken row by row.
constexpr std::array<int, 8> kRowsInterleaved{0, 4, 1, 5, 2, 6, 3, 7};

// 8 x 8 blocks as two pairs of squares; a row of eight values joins a row of the left square and
// the same row of the right one.
template <int Bpp>
class Kernel8 : public VectorKernel {
 public:
  static constexpr bool kPairs = false;
  static constexpr int32_t kSize = 8;

  using VectorKernel::VectorKernel;

  VORLANE_ALWAYS_INLINE int64_t CompareFirst(const uint8_t* corner, uint8_t* previous) {
    return Compare<true>(corner, previous);
  }

  template <bool TightLeft = false>
  VORLANE_ALWAYS_INLINE int64_t Compare(const uint8_t* corner, uint8_t* previous) {
    const uint8_t* lower = corner + 4 * rowStep_;
    const U8x32 top = SquarePair<Bpp, TightLeft>(corner, corner + 4 * Bpp, rowStep_);
    const U8x32 bottom = SquarePair<Bpp, TightLeft>(lower, lower + 4 * Bpp, rowStep_);
    const auto rows = [&](U8x32 pair) VORLANE_INLINE_LAMBDA {
      return reinterpret_cast<U8x32>(Shuffle<kRowsInterleaved>(reinterpret_cast<U32x8>(pair)));
    };
    const U8x32 changed = comparer_.Compare(rows(top), previous) + comparer_.Compare(rows(bottom), previous + 32);
    uint32_t low = 0;
    uint32_t high = 0;
    SumHalves(changed, low, high);
    return low + high;
  }
};

template <class Kernel>
VORLANE_ALWAYS_INLINE void Scan(const ScanJob& job, ScanTotals& totals) {
  Kernel kernel(job);
  WalkGrid(job, kernel, totals);
}

VORLANE_VECTOR_CLONES void Scan4Bgr(const ScanJob& job, ScanTotals& totals) { Scan<Kernel4<3>>(job, totals); }
VORLANE_VECTOR_CLONES void Scan4Bgrx(const ScanJob& job, ScanTotals& totals) { Scan<Kernel4<4>>(job, totals); }
VORLANE_VECTOR_CLONES void Scan8Bgr(const ScanJob& job, ScanTotals& totals) { Scan<Kernel8<3>>(job, totals); }
VORLANE_VECTOR_CLONES void Scan8Bgrx(const ScanJob& job, ScanTotals& totals) { Scan<Kernel8<4>>(job, totals); }

}  // namespace

bool ScanBlocksVector(const ScanJob& job, ScanTotals& totals) {
  const bool bgr = job.bytesPerPixel == 3;
  switch (job.blockSize) {
    case 4:
      bgr ? Scan4Bgr(job, totals) : Scan4Bgrx(job, totals);
      return true;
    case 8:
      bgr ? Scan8Bgr(job, totals) : Scan8Bgrx(job, totals);
      return true;
    default:
      return false;
  }
}

}  // namespace vorlane::motion
