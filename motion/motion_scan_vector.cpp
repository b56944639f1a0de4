#include "motion_scan_vector.h"

#include "motion_scan_grid.h"
#include "simd.h"

namespace vorlane::motion {
namespace {

// The threshold as byte lanes: a pixel changed when its difference >= limit, and enable is set
// (a threshold above 255 changes nothing, one of 0 or less changes everything).
struct ThresholdLanes {
  U8x16 limit;
  U8x16 enable;

  explicit ThresholdLanes(int32_t threshold) {
    const int32_t clamped = threshold < 0 ? 0 : (threshold > 255 ? 255 : threshold);
    limit = Splat(static_cast<uint8_t>(clamped));
    enable = Splat(threshold > 255 ? 0 : 0xFF);
  }
};

// Running sums of one block: changed pixels per lane and every bit that differed.
struct BlockLanes {
  U8x16 changed{};
  U8x16 differed{};

  VORLANE_ALWAYS_INLINE void Compare(U8x16 values, uint8_t* previous, const ThresholdLanes& threshold) {
    const U8x16 old = Load16(previous);
    Store16(previous, values);
    const U8x16 difference = values > old ? values - old : old - values;
    changed += reinterpret_cast<U8x16>(difference >= threshold.limit) & threshold.enable & 1;
    differed |= values ^ old;
  }

  VORLANE_ALWAYS_INLINE BlockResult Result() const { return {SumBytes(changed), AllZero(differed)}; }
};

// Where the blue, green and red bytes of four pixels sit in a 16-byte load that starts lead
// bytes before the first pixel.
template <int Bpp, int Lead>
struct PixelLayout {
  static constexpr uint8_t Blue(int i) { return static_cast<uint8_t>(Lead + i * Bpp); }
  // One row turned into four 32-bit lanes: greens, blues, reds, reds again.
  static constexpr U8x16 kGather = {
      Blue(0) + 1, Blue(1) + 1, Blue(2) + 1, Blue(3) + 1, Blue(0), Blue(1), Blue(2), Blue(3),
      Blue(0) + 2, Blue(1) + 2, Blue(2) + 2, Blue(3) + 2, Blue(0) + 2, Blue(1) + 2, Blue(2) + 2, Blue(3) + 2};
};

// The values of a 4 x 4 square from its four row loads, row by row.
template <int Bpp, int Lead>
VORLANE_ALWAYS_INLINE U8x16 SquareValues(U8x16 row0, U8x16 row1, U8x16 row2, U8x16 row3) {
  constexpr U8x16 gather = PixelLayout<Bpp, Lead>::kGather;
  const auto t0 = reinterpret_cast<U32x4>(__builtin_shuffle(row0, gather));
  const auto t1 = reinterpret_cast<U32x4>(__builtin_shuffle(row1, gather));
  const auto t2 = reinterpret_cast<U32x4>(__builtin_shuffle(row2, gather));
  const auto t3 = reinterpret_cast<U32x4>(__builtin_shuffle(row3, gather));
  // Transpose the lanes: greens of rows 0..3, blues of rows 0..3, reds of rows 0..3.
  const auto greenBlue01 = reinterpret_cast<U64x2>(__builtin_shuffle(t0, t1, U32x4{0, 4, 1, 5}));
  const auto greenBlue23 = reinterpret_cast<U64x2>(__builtin_shuffle(t2, t3, U32x4{0, 4, 1, 5}));
  const auto red01 = reinterpret_cast<U64x2>(__builtin_shuffle(t0, t1, U32x4{2, 6, 3, 7}));
  const auto red23 = reinterpret_cast<U64x2>(__builtin_shuffle(t2, t3, U32x4{2, 6, 3, 7}));
  const auto green = reinterpret_cast<U32x4>(__builtin_shuffle(greenBlue01, greenBlue23, U64x2{0, 2}));
  const auto blue = reinterpret_cast<U32x4>(__builtin_shuffle(greenBlue01, greenBlue23, U64x2{1, 3}));
  const auto red = reinterpret_cast<U32x4>(__builtin_shuffle(red01, red23, U64x2{0, 2}));
  const U32x4 values = (green & 0xF8F8F8F8u) | ((blue >> 5) & 0x06060606u) | ((red >> 7) & 0x01010101u);
  return reinterpret_cast<U8x16>(values);
}

// Four pixels of a row, loaded from lead bytes before the first one. Tight: only the pixels' own
// bytes may be read, so 3-byte pixels load exactly 12 bytes.
template <int Bpp, int Lead, bool Tight>
VORLANE_ALWAYS_INLINE U8x16 LoadFour(const uint8_t* pixel) {
  if constexpr (Bpp == 3 && Tight) {
    static_assert(Lead == 0);
    return Load12(pixel);
  } else {
    return Load16(pixel - Lead);
  }
}

template <int Bpp, int Lead, bool Tight>
VORLANE_ALWAYS_INLINE U8x16 SquareAt(const uint8_t* corner, ptrdiff_t rowStep) {
  return SquareValues<Bpp, Lead>(
      LoadFour<Bpp, Lead, Tight>(corner), LoadFour<Bpp, Lead, Tight>(corner + rowStep),
      LoadFour<Bpp, Lead, Tight>(corner + 2 * rowStep), LoadFour<Bpp, Lead, Tight>(corner + 3 * rowStep));
}

// A 4 x 4 block. With 3-byte pixels a 16-byte load would pass the block's 12 bytes of a row: inner
// columns load from 4 bytes before the corner (inside the row, as x >= step >= 4) and the first
// column loads exactly 12 bytes.
template <int Bpp, bool FirstColumn>
VORLANE_ALWAYS_INLINE BlockResult Block4(const uint8_t* corner, ptrdiff_t rowStep, uint8_t* previous,
                                         const ThresholdLanes& threshold) {
  constexpr bool kTight = Bpp == 3 && FirstColumn;
  constexpr int kLead = Bpp == 3 && !FirstColumn ? 4 : 0;
  BlockLanes lanes;
  lanes.Compare(SquareAt<Bpp, kLead, kTight>(corner, rowStep), previous, threshold);
  return lanes.Result();
}

// An 8 x 8 block from four squares; rows of eight values interleave a left and a right square.
// A row of eight pixels is 24 or 32 bytes, so both 16-byte loads stay inside it.
template <int Bpp>
VORLANE_ALWAYS_INLINE BlockResult Block8(const uint8_t* corner, ptrdiff_t rowStep, uint8_t* previous,
                                         const ThresholdLanes& threshold) {
  constexpr int kRightLead = Bpp == 3 ? 4 : 0;
  const uint8_t* right = corner + 4 * Bpp;
  const ptrdiff_t down = 4 * rowStep;
  const auto topLeft = reinterpret_cast<U32x4>(SquareAt<Bpp, 0, false>(corner, rowStep));
  const auto topRight = reinterpret_cast<U32x4>(SquareAt<Bpp, kRightLead, false>(right, rowStep));
  const auto bottomLeft = reinterpret_cast<U32x4>(SquareAt<Bpp, 0, false>(corner + down, rowStep));
  const auto bottomRight = reinterpret_cast<U32x4>(SquareAt<Bpp, kRightLead, false>(right + down, rowStep));
  BlockLanes lanes;
  lanes.Compare(reinterpret_cast<U8x16>(__builtin_shuffle(topLeft, topRight, U32x4{0, 4, 1, 5})), previous,
                threshold);
  lanes.Compare(reinterpret_cast<U8x16>(__builtin_shuffle(topLeft, topRight, U32x4{2, 6, 3, 7})), previous + 16,
                threshold);
  lanes.Compare(reinterpret_cast<U8x16>(__builtin_shuffle(bottomLeft, bottomRight, U32x4{0, 4, 1, 5})),
                previous + 32, threshold);
  lanes.Compare(reinterpret_cast<U8x16>(__builtin_shuffle(bottomLeft, bottomRight, U32x4{2, 6, 3, 7})),
                previous + 48, threshold);
  return lanes.Result();
}

template <int Bpp>
VORLANE_ALWAYS_INLINE void Scan4(const ScanJob& job, ScanTotals& totals) {
  const ThresholdLanes threshold(job.threshold);
  WalkGrid(job, totals, [&](const uint8_t* corner, bool firstColumn, uint8_t* previous) {
    return firstColumn ? Block4<Bpp, true>(corner, job.rowStep, previous, threshold)
                       : Block4<Bpp, false>(corner, job.rowStep, previous, threshold);
  });
}

template <int Bpp>
VORLANE_ALWAYS_INLINE void Scan8(const ScanJob& job, ScanTotals& totals) {
  const ThresholdLanes threshold(job.threshold);
  WalkGrid(job, totals, [&](const uint8_t* corner, bool, uint8_t* previous) {
    return Block8<Bpp>(corner, job.rowStep, previous, threshold);
  });
}

VORLANE_VECTOR_CLONES void Scan4Bgr(const ScanJob& job, ScanTotals& totals) { Scan4<3>(job, totals); }
VORLANE_VECTOR_CLONES void Scan4Bgrx(const ScanJob& job, ScanTotals& totals) { Scan4<4>(job, totals); }
VORLANE_VECTOR_CLONES void Scan8Bgr(const ScanJob& job, ScanTotals& totals) { Scan8<3>(job, totals); }
VORLANE_VECTOR_CLONES void Scan8Bgrx(const ScanJob& job, ScanTotals& totals) { Scan8<4>(job, totals); }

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
