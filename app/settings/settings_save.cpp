// Settings::Save: the windows' state into the fields, then the profile file.
#include <limits>

#include "app/common/round_to_long.h"
#include "app/settings/settings.h"
#include "app/settings/settings_host.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

int16_t OneLess(int16_t value) {
  // The smallest int16_t has no value below it, so the subtraction would not fit the type; an
  // overflow error is raised instead of storing a wrapped zoom.
  if (value == std::numeric_limits<int16_t>::min()) RaiseError(err::kOverflow);
  return static_cast<int16_t>(value - 1);
}

}  // namespace

void Settings::Save(const std::optional<std::string>& profileId) {
  // Set before anything else because WriteProfile chooses its file by CurrentProfile. An exception
  // further down skips the write, but the fields already taken keep their new values.
  if (profileId) CurrentProfile = *profileId;
  if (const SettingsHost* host = services_.host) {
    // With no source connected, the stored DriverParameters stay as they were.
    if (std::optional<std::string> parameters = host->ConnectedParameters()) DriverParameters = *parameters;
    MainShowStreams = host->ShowStreamTicked();
    const WindowPlace monitor = host->MonitorWindowPlace();
    WinMonitorX = RoundToLong(monitor.Left);
    WinMonitorY = RoundToLong(monitor.Top);
    const WindowPlace motion = host->MotionWindowPlace();
    WinMotionX = RoundToLong(motion.Left);
    WinMotionY = RoundToLong(motion.Top);
    MainShowMotion = host->MotionButtonPressed();
    MainMonitorZoom = host->MonitorZoomed();
    MainMotionZoom = host->MotionZoomLevel();
    MainCenterX = host->MotionCenterX();
    MainCenterY = host->MotionCenterY();
    // Keep the zoom the user chose, not the automatic one in force.
    if (host->ZoomBackTime() > 0) {
      // With both flags set the motion zoom drops twice: from 4 to 3 here, then to 2 below, while
      // the monitor zoom drops once.
      if (DetectionZoomMonitor) {
        MainMonitorZoom = OneLess(MainMonitorZoom);
        MainMotionZoom = OneLess(MainMotionZoom);
      }
      if (DetectionZoomMotion) MainMotionZoom = OneLess(MainMotionZoom);
    }
    // This window and the three after it may not be loaded; their fields then keep the last saved
    // place.
    if (const std::optional<PlaybackWindowState> playback = host->PlaybackWindow()) {
      PlaybackWinX = RoundToLong(playback->Place.Left);
      PlaybackWinY = RoundToLong(playback->Place.Top);
      PlaybackSpeed = playback->Speed;
      PlaybackRepeatLast = playback->LoopImages;
    }
    if (const std::optional<WindowPlace> log = host->LogWindowPlace()) {
      WinLogX = RoundToLong(log->Left);
      WinLogY = RoundToLong(log->Top);
    }
    if (const std::optional<WindowPlace> map = host->MotionMapPlace()) {
      MapX = RoundToLong(map->Left);
      MapY = RoundToLong(map->Top);
    }
    if (const std::optional<WindowPlace> pad = host->PTZWindowPlace()) {
      PTZX = RoundToLong(pad->Left);
      PTZY = RoundToLong(pad->Top);
    }
    const RestoredRect main = host->MainRestoredRect();
    // The rectangle comes in pixels while the other places are already twips, so it is scaled
    // first: 100 pixels at 15 twips each give 1500.
    WinMenuX = RoundToLong(main.Left * host->TwipsPerPixelX());
    WinMenuY = RoundToLong(main.Top * host->TwipsPerPixelY());
  }
  WriteProfile();
}

}  // namespace vorlane
