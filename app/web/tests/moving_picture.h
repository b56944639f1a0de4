// Test pictures of the web harness and the stream benchmark.
#pragma once

#include <cstdint>

#include "imaging/dib_section.h"

namespace vorlane::test {

// 640 x 480 colour bars over a grey ramp.
void DrawTestPicture(DIBSection& picture);

// `still` with a white block that moves across it and the tick number drawn in the corner, so
// each tick's picture differs from the one before. `picture` is made at the still's size.
void DrawMovingPicture(DIBSection& picture, const DIBSection& still, int64_t tick);

}  // namespace vorlane::test
