// A plain, slow model of the block comparison, written straight from its description: the frame is
// first copied top row first, masked blocks are found by rectangle overlap, and the grid is walked
// with x < width - step. The library must agree with it byte for byte.
#pragma once

#include <cstdint>
#include <vector>

#include "test_frame.h"
#include "vorlane/motion.h"

namespace vorlane::testing {

struct ModelState {
  int32_t threshold = 0;
  int32_t checked = 0;
  int64_t sumX = 0;
  int64_t sumY = 0;
  std::vector<uint8_t> previous;
  std::vector<uint32_t> counters;
};

// Runs one call; marks are written into frame.
int32_t ModelMotion(TestFrame& frame, int32_t blockSize, int32_t stepSize, int32_t markColour, int32_t mapFlag,
                    const std::vector<MotionRect>& region, ModelState& state);

}  // namespace vorlane::testing
