/*
 * Looks up toolbar button states by key, giving an unknown key the default state, and clamps zoom
 * levels.
 */
#include "app/engine/stand_in_video_windows.h"

#include <algorithm>

namespace vorlane {

ToolbarButtonState StandInVideoWindows::Button(const std::string& key) const {
  auto found = buttons_.find(key);
  return found == buttons_.end() ? ToolbarButtonState{} : found->second;
}

void StandInVideoWindows::Zoom(int32_t level) { monitorZoom_ = std::clamp(level, kMinZoom, kMaxZoom); }

}  // namespace vorlane
