// The degree scale of the web PTZ page, a small GIF picture.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/data/bytes.h"

namespace vorlane {

// Vertical (17 wide, `size` tall) unless `orientation` is 0 (horizontal, `size` wide and 12 tall).
// A label outside the picture, or a size below 1 or above 32767, raises 9.
Bytes MakeScaleGif(int32_t size, int32_t orientation);

// The scale for the texts of a request's "size" and "orientation": whole numbers (a non-number
// raises 13), the size held to 0..4096; a size too small for the labels raises 9.
Bytes ScaleGifForRequest(std::string_view size, std::string_view orientation);

}  // namespace vorlane
