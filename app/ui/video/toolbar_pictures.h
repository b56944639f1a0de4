// Our own drawings for the video windows: the toolbar pictures by key and the three motion lamps.
#pragma once

#include <QPixmap>

#include <string_view>

#include "app/engine/seams/video_windows.h"

namespace vorlane {

// "zoomout", "zoomnative", "zoomin", "audio", "running", "globe", "pantilt", "masks", "snapshot",
// and the playback window's "settings", "film", "copy", "print", "video", "info"; an empty 16 x 16
// picture for any other key.
QPixmap ToolbarPicture(std::string_view key);

// A 15 x 16 lamp: grey, green or red.
QPixmap MotionLightPicture(MotionLight light);

}  // namespace vorlane
