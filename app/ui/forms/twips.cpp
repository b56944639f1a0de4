/*
 * Turns twips into pixels by rounding to the nearest, but takes form sizes down to whole pixels.
 */
#include "app/ui/forms/twips.h"

#include <cmath>

namespace vorlane {

int Twips::ToPixels(double twips) { return static_cast<int>(std::nearbyint(twips / kPerPixel)); }

float RoundToPixels(float twips) {
  // floor and not a cast, which would turn -1 into 0.
  return static_cast<float>(std::floor(static_cast<double>(twips) / Twips::kPerPixel) * Twips::kPerPixel);
}

float FormWidthForClient(const QWidget*, float clientWidth) { return RoundToPixels(clientWidth); }
float FormHeightForClient(const QWidget*, float clientHeight) { return RoundToPixels(clientHeight); }

}  // namespace vorlane
