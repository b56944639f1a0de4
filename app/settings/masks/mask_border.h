// The outline of a region, drawn inside its edge.
#pragma once

#include <QImage>

#include <cstdint>

#include "app/settings/masks/mask_region.h"

namespace vorlane {

struct MaskBorderStyle {
  bool enabled = false;
  int32_t colour = 255;  // 0x00BBGGRR
  int32_t size = 2;      // pixels

  bool operator==(const MaskBorderStyle&) const = default;
};

// A width x height picture, transparent but for the pixels of the region that lie closer than
// `size` pixels (horizontally and vertically) to its edge. The region may reach past the picture;
// its edge is where the region ends, not where the picture does. Sizes beyond the picture's larger
// side count as that side.
QImage RegionOutline(const MaskRegion& region, int32_t width, int32_t height, int32_t size, int32_t colour);

}  // namespace vorlane
