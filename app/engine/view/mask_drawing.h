// The masks of the settings painted onto a picture.
#pragma once

#include <cstdint>

#include "app/settings/masks/mask_border.h"

class QPainter;

namespace vorlane {

class Settings;

MaskBorderStyle MaskBorderOf(const Settings& settings);

// Paints the settings' masks and, when enabled, their border (see Masks::DrawMasks).
void DrawMasks(QPainter& painter, int32_t width, int32_t height, Settings& settings);

}  // namespace vorlane
