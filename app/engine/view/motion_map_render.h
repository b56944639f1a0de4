// The motion map's picture: one dot per block position, coloured by how often the block moved
// between a lower and an upper count. Widgets-free.
#pragma once

#include <QImage>

#include <cstdint>
#include <span>

#include "app/engine/detection/motion_step.h"

namespace vorlane {

// The colour of a scaled count 0..255 (255 = most motion) from blue to red as 0x00BBGGRR; values
// down to -28 are blue, anything else outside 0..255 is black.
int32_t PointColour(int32_t value);

// The counters' grid: columns x rows positions made for layout.
struct MotionMapGrid {
  int32_t columns = 0;
  int32_t rows = 0;
  MotionMapLayout layout;
};

// The background (white of the layout's size when null) with a 2 x 2 dot per counter at
// (c * step + block / 2, r * step + block / 2). Only the background when lo equals hi, when the
// grid is empty, when the counters do not match the grid or when the background is not of the
// size the grid was made for.
QImage RenderMotionMap(std::span<const uint32_t> counters, const MotionMapGrid& grid, int64_t lo, int64_t hi,
                       const QImage& background);

}  // namespace vorlane
