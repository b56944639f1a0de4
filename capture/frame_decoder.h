// Turns the bytes of one network frame into a picture, recognising JPEG, GIF and BMP by their
// first bytes.
#pragma once

#include <cstdint>
#include <span>

#include "capture/picture_helpers.h"

namespace vorlane {

// A JPEG is decoded and turned by the flip mode (FlipModes); GIF and BMP are taken as they are.
// Null for data too short to recognise, an unknown format, a damaged image or one over the size
// bounds (a side over 32767 pixels or more than 64 megapixels).
Picture DecodeFrame(std::span<const uint8_t> data, int16_t flip);

}  // namespace vorlane
