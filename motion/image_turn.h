// In-place moves of 24-bit pixels for FlipImage.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlane::motion {

// Swaps pixel i from left with pixel i counted backwards from rightEnd, for i in [0, count).
// Both may lie in one row as long as the two runs do not overlap. The bytes at leftAhead and
// rightAhead from each side are fetched on the way, for the rows that come next (0: none).
void SwapReversed(uint8_t* left, uint8_t* rightEnd, int32_t count, ptrdiff_t leftAhead = 0,
                  ptrdiff_t rightAhead = 0);

// Swaps two byte runs that do not overlap.
void SwapBytes(uint8_t* a, uint8_t* b, size_t count);

}  // namespace vorlane::motion
