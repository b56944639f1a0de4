#include "imaging/row_copy.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorlane {
namespace {

// Above this many bytes a copy no longer stays in the cache: writes go straight to memory.
constexpr size_t kStreamingBytes = size_t{4} << 20;

#if defined(__SSE2__)
void StreamRow(const uint8_t* source, uint8_t* target, size_t bytes) {
  const size_t head = std::min(bytes, (16 - reinterpret_cast<uintptr_t>(target) % 16) % 16);
  std::memcpy(target, source, head);
  size_t done = head;
  for (; done + 64 <= bytes; done += 64) {
    const auto* from = reinterpret_cast<const __m128i*>(source + done);
    auto* to = reinterpret_cast<__m128i*>(target + done);
    const __m128i a = _mm_loadu_si128(from), b = _mm_loadu_si128(from + 1);
    const __m128i c = _mm_loadu_si128(from + 2), d = _mm_loadu_si128(from + 3);
    _mm_stream_si128(to, a);
    _mm_stream_si128(to + 1, b);
    _mm_stream_si128(to + 2, c);
    _mm_stream_si128(to + 3, d);
  }
  for (; done + 16 <= bytes; done += 16) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(target + done),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + done)));
  }
  std::memcpy(target + done, source + done, bytes - done);
}
#endif

}  // namespace

void CopyRowsReversed(const uint8_t* source, size_t sourceStride, uint8_t* target, size_t targetStride,
                      size_t rowBytes, size_t rows) {
  if (rows == 0) return;
  uint8_t* last = target + (rows - 1) * targetStride;
#if defined(__SSE2__)
  if (rowBytes * rows >= kStreamingBytes) {
    for (size_t y = 0; y < rows; ++y) StreamRow(source + y * sourceStride, last - y * targetStride, rowBytes);
    _mm_sfence();
    return;
  }
#endif
  for (size_t y = 0; y < rows; ++y) std::memcpy(last - y * targetStride, source + y * sourceStride, rowBytes);
}

void CopyRgb32RowsReversed(const uint8_t* source, size_t sourceStride, uint8_t* target, size_t targetStride,
                           size_t width, size_t rows) {
  if (rows == 0) return;
  uint8_t* last = target + (rows - 1) * targetStride;
  for (size_t y = 0; y < rows; ++y) {
    const uint8_t* from = source + y * sourceStride;
    uint8_t* to = last - y * targetStride;
    // Little-endian 0xffRRGGBB is the bytes B, G, R, ff: keep the first three of each.
    for (size_t x = 0; x < width; ++x, from += 4, to += 3) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
}

}  // namespace vorlane
