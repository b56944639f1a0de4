// The crosshairs drawn on a trigger at the centre of the motion.
#pragma once

#include <cstdint>

namespace vorlane {

class DIBSection;

// The crosshair styles of the overlay settings; any other value draws nothing.
enum CrossHairsStyle : int32_t {
  CrossHairsFull = 0,         // lines through (x, y) across the whole picture
  CrossHairsSmall = 1,        // a cross reaching size pixels from (x, y)
  CrossHairsBoundingBox = 2,  // the box's sides with ticks
  CrossHairsCorners = 3,      // the box's corners
};

// Draws at picture pixel (x, y) (y = 0 at the top) in the colour (0x00BBGGRR), clipped to the
// picture. The box reaches size pixels from the centre each way; its ticks and corners are
// 3 * size / 15 pixels long, halves to even.
void DrawCrossHairs(DIBSection& picture, int32_t x, int32_t y, int32_t size, int32_t style, int32_t colour);

}  // namespace vorlane
