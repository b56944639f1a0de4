#include "app/web/picture_limits.h"

#include <algorithm>
#include <cmath>

namespace vorlane {

PictureSize LimitedPictureSize(int32_t width, int32_t height, int32_t minSide) {
  PictureSize size{std::clamp(width, minSide, kMaxWebPictureSide), std::clamp(height, minSide, kMaxWebPictureSide)};
  const int64_t pixels = int64_t{size.width} * size.height;
  if (pixels <= kMaxWebPicturePixels) return size;
  const double factor = std::sqrt(static_cast<double>(kMaxWebPicturePixels) / static_cast<double>(pixels));
  size.width = std::max(minSide, static_cast<int32_t>(std::floor(size.width * factor)));
  size.height = std::max(minSide, static_cast<int32_t>(std::floor(size.height * factor)));
  // A side held at minSide can leave the other one pixel over: take it off.
  while (int64_t{size.width} * size.height > kMaxWebPicturePixels) {
    if (size.width >= size.height) --size.width; else --size.height;
  }
  return size;
}

}  // namespace vorlane
