// The size and quality of a polled picture, from the request's parameters.
#pragma once

#include <cstdint>

#include "app/web/http_request.h"
#include "app/web/picture_limits.h"

namespace vorlane {

inline constexpr int32_t kDefaultPolledQuality = 75;

struct PolledSize {
  int32_t width = 0;
  int32_t height = 0;
  bool resample = false;  // false: the frame as it is
};

// "factor" f gives the frame's size times 2 to the power f, else "scale" s the size times s,
// else "width" and "height" (both needed) that size. Sides are rounded (halves to even) and held
// to the picture limits. A parameter that is no number raises 13.
PolledSize PolledPictureSize(const HTTPRequest& request, int32_t frameWidth, int32_t frameHeight);

// "quality" rounded and held in 1..100, kDefaultPolledQuality when absent; no number raises 13.
int32_t PolledPictureQuality(const HTTPRequest& request);

}  // namespace vorlane
