// The largest picture a client can ask the web server to make: the polled picture, a stream's
// picture and the playback timeline are held to the same limits.
#pragma once

#include <cstdint>

namespace vorlane {

inline constexpr int32_t kMaxWebPictureSide = 4096;
// 8 megapixels: 3840 x 2160 fits.
inline constexpr int64_t kMaxWebPicturePixels = int64_t{8} * 1024 * 1024;

struct PictureSize {
  int32_t width = 0;
  int32_t height = 0;
};

// Each side held in minSide..kMaxWebPictureSide; a picture of more than kMaxWebPicturePixels is then
// shrunk with both sides by one factor (keeping its shape), neither below minSide.
PictureSize LimitedPictureSize(int32_t width, int32_t height, int32_t minSide = 1);

}  // namespace vorlane
