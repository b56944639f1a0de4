/*
 * Prepares a frame and its buffers and runs Motion on them. The constructor takes the grid from
 * MotionGrid and sizes the buffers by it; painting and masking then set up a call for Run. Stored
 * values, sums and threshold stay in the rig, so each Run compares with what the one before it
 * left.
 */
#include "motion_rig.h"

#include <gtest/gtest.h>

namespace vorlane::testing {

MotionRig::MotionRig(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize, int32_t bytesPerPixel,
                     bool bottomUp)
    : frame(width, height, bytesPerPixel, bottomUp), blockSize(blockSize), stepSize(stepSize) {
  EXPECT_EQ(MotionGrid(width, height, blockSize, stepSize, &cols, &rows), 0);
  const size_t positions = static_cast<size_t>(cols) * static_cast<size_t>(rows);
  // Zero is the value of a black pixel, so a first run on a black frame finds no change.
  previous.assign(positions * static_cast<size_t>(blockSize) * static_cast<size_t>(blockSize), 0);
  counters.assign(positions, 0);
}

int32_t MotionRig::Run() {
  const MotionFrame descriptor = frame.Descriptor();
  // An empty mask is passed as a null pointer with length 0, which means that every block is
  // examined.
  return Motion(&descriptor, blockSize, stepSize, &threshold, markColour, mapFlag, &checked, &sumX, &sumY,
                mask.empty() ? nullptr : mask.data(), mask.size(), previous.data(), previous.size(),
                counters.data(), counters.size());
}

void MotionRig::MaskRects(const std::vector<MotionRect>& rects) {
  mask.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
  EXPECT_GE(MotionBlockMask(frame.Width(), frame.Height(), blockSize, stepSize, rects.data(), rects.size(),
                            mask.data(), mask.size()),
            0);
}

void MotionRig::PaintBlock(int32_t col, int32_t row, int32_t count, Bgr colour) {
  int32_t painted = 0;
  for (int32_t j = 0; j < blockSize; ++j) {
    // The count runs on across rows: 10 pixels in a 4 x 4 block fill two rows and half of the
    // third.
    for (int32_t i = 0; i < blockSize; ++i, ++painted) {
      frame.Set(col * stepSize + i, row * stepSize + j, painted < count ? colour : kBlack);
    }
  }
}

}  // namespace vorlane::testing
