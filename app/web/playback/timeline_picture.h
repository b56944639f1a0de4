// The motion timeline picture of web playback: a sunken frame with 48 half-hour marks and red bars
// of stills per column, as a GIF.
#pragma once

#include <array>
#include <cstdint>

#include "imaging/gif.h"
#include "platform/data/bytes.h"

namespace vorlane {

inline constexpr int32_t kTimelineMinutes = 1440;
using TimelineValues = std::array<uint8_t, kTimelineMinutes>;

// The palette indices of the picture: black, dark grey, grey, light grey, white, red.
GifImage TimelineGrid(int32_t width, int32_t height, const TimelineValues& values);
// The grid as a GIF with its six-colour palette. width and height are at least 5.
Bytes RenderTimeline(int32_t width, int32_t height, const TimelineValues& values);

}  // namespace vorlane
