/*
 * Gathers the three border settings into one style value and passes it with the painter to the
 * settings' own masks, which do the drawing.
 */
#include "app/engine/view/mask_drawing.h"

#include "app/settings/settings.h"

namespace vorlane {

MaskBorderStyle MaskBorderOf(const Settings& settings) {
  return {settings.MaskBorderEnabled, settings.MaskBorderColour, settings.MaskBorderSize};
}

void DrawMasks(QPainter& painter, int32_t width, int32_t height, Settings& settings) {
  settings.Masks.DrawMasks(painter, width, height, MaskBorderOf(settings));
}

}  // namespace vorlane
