// The window state that saving a profile takes from the running program.
#pragma once

#include "app/settings/settings_host.h"

namespace vorlane {

class CaptureSource;
class Main;
class MonitoringEngine;
class VideoWindows;

class ProgramSettingsHost final : public SettingsHost {
 public:
  // Keeps references only, so all four objects must outlive the host; Program declares host_ after
  // them, so member order destroys it first.
  ProgramSettingsHost(const Main& main, const VideoWindows& video, const CaptureSource& capture,
                      MonitoringEngine& engine)
      : main_(main), video_(video), capture_(capture), engine_(engine) {}

  double MainWindowHeight() const override;
  // Empty while no device is connected.
  std::optional<std::string> ConnectedParameters() const override;
  bool ShowStreamTicked() const override;
  WindowPlace MonitorWindowPlace() const override;
  WindowPlace MotionWindowPlace() const override;
  bool MotionButtonPressed() const override;
  int16_t MonitorZoomed() const override;
  int16_t MotionZoomLevel() const override;
  int32_t MotionCenterX() const override;
  int32_t MotionCenterY() const override;
  double ZoomBackTime() const override;
  // Empty when no playback window is loaded; an unloaded one does not count.
  std::optional<PlaybackWindowState> PlaybackWindow() const override;
  // This and the next two places are looked up by object name, ignoring case, and are empty when
  // no such window exists.
  std::optional<WindowPlace> LogWindowPlace() const override;
  std::optional<WindowPlace> MotionMapPlace() const override;
  std::optional<WindowPlace> PTZWindowPlace() const override;
  RestoredRect MainRestoredRect() const override;
  double TwipsPerPixelX() const override;
  double TwipsPerPixelY() const override;

 private:
  const Main& main_;
  const VideoWindows& video_;
  const CaptureSource& capture_;
  // Not const like the others, though the host only queries it.
  MonitoringEngine& engine_;
};

}  // namespace vorlane
