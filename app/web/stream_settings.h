// What one stream asks for, read from its stored parameters.
#pragma once

#include <cstdint>

#include "app/web/picture_limits.h"
#include "platform/data/propertyset.h"

namespace vorlane {

inline constexpr int32_t kDefaultStreamQuality = 75;

struct StreamSettings {
  int32_t width = 0;  // both 0: the frame's own size
  int32_t height = 0;
  int32_t quality = kDefaultStreamQuality;
};

// "width" and "height" scale only when both are non-zero, held to the picture limits;
// "quality" 0 means kDefaultStreamQuality, others are held in 1..100. A stored value that is no
// number counts as 0.
StreamSettings ReadStreamSettings(const PropertySet& parameters);

}  // namespace vorlane
