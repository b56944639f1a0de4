/*
 * Keeps button and zoom state without a display, and builds the zoomed motion picture with its
 * overlay on the first read after it is marked stale.
 */
#include "app/engine/tests/stand_in_video_windows.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/engine/view/overlay.h"
#include "imaging/dib_section.h"

namespace vorlane {

ToolbarButtonState StandInVideoWindows::Button(const std::string& key) const {
  auto found = buttons_.find(key);
  // An unknown key yields the default state and, unlike operator[], adds no entry.
  return found == buttons_.end() ? ToolbarButtonState{} : found->second;
}

void StandInVideoWindows::Zoom(int32_t level) { monitorZoom_ = std::clamp(level, kMinZoom, kMaxZoom); }

const QImage& StandInVideoWindows::ZoomedPicture() const {
  if (!zoomedStale_) return zoomed_;
  zoomedStale_ = false;
  const DIBSection* picture = motionFrame_.Picture();
  if (picture == nullptr) return zoomed_;
  zoomed_ = picture->SaveToPicture();
  // Level -3 gives a factor of 1/8, so 64 pixels become 8. A side of 3 would round to 0, hence the
  // minimum of 1 below.
  const double factor = std::ldexp(1.0, std::clamp(motionZoom_, kMinZoom, kMaxZoom));
  if (factor != 1.0) {
    const int width = std::max(1, static_cast<int>(std::lround(zoomed_.width() * factor)));
    const int height = std::max(1, static_cast<int>(std::lround(zoomed_.height() * factor)));
    zoomed_ = zoomed_.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  QPainter painter(&zoomed_);
  TextPosition position;
  DrawOverlay(painter, zoomed_.width(), zoomed_.height(), position);
  return zoomed_;
}

}  // namespace vorlane
