// Nearest-pixel resizing between bottom-up 24-bit frames. The factors are source size / target
// size in single precision; target column j takes source column trunc(j x factor), at most the
// last one, and memory rows likewise, so halving takes every second pixel of every second row
// starting with the first.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "avi/frame_view.h"

namespace vorlane {

class NearestResizer {
 public:
  // Fills `target` (rows `targetStride` apart, width x 3 bytes each) from the valid `source`.
  void Resize(const FrameView& source, int32_t width, int32_t height, std::span<uint8_t> target,
              int32_t targetStride);

 private:
  std::vector<size_t> columnOffsets_;
};

}  // namespace vorlane
