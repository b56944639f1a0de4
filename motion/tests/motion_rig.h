// One Motion call site: a frame, buffers sized from MotionGrid exactly, and the in/out arguments.
#pragma once

#include <cstdint>
#include <vector>

#include "test_frame.h"
#include "vorlane/motion.h"

namespace vorlane::testing {

inline constexpr Bgr kBlack{0, 0, 0};
inline constexpr Bgr kBright{0xFF, 0xF8, 0xFF};  // value 0xFF

class MotionRig {
 public:
  MotionRig(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize, int32_t bytesPerPixel = 3,
            bool bottomUp = false);

  int32_t Run();
  // Masks the blocks touched by the rectangles (none: no mask at all).
  void MaskRects(const std::vector<MotionRect>& rects);
  // Sets the first `count` pixels of block (col, row), row by row, to colour; the rest to black.
  void PaintBlock(int32_t col, int32_t row, int32_t count, Bgr colour = kBright);

  TestFrame frame;
  int32_t blockSize;
  int32_t stepSize;
  int32_t cols = 0;
  int32_t rows = 0;
  std::vector<uint8_t> previous;   // cols * rows * blockSize^2
  std::vector<uint32_t> counters;  // cols * rows
  std::vector<uint8_t> mask;       // empty: no mask

  int32_t threshold = 10;
  int32_t markColour = -1;
  int32_t mapFlag = 0;
  int32_t checked = -7;
  int64_t sumX = 0;
  int64_t sumY = 0;
};

}  // namespace vorlane::testing
