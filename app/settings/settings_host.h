// What the settings object reads from the running program's windows: the main window's height for
// two defaults, and the window state that Save takes into the fields. Start-up and the windows
// implement it; tests use a fake.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorlane {

// A window's left and top, in twips.
struct WindowPlace {
  double Left = 0;
  double Top = 0;
};

// The playback window while it is loaded: its place and its playback control's values.
struct PlaybackWindowState {
  WindowPlace Place;
  int16_t Speed = 0;
  int32_t LoopImages = 0;
};

// The main window's restored (normal) rectangle, in pixels.
struct RestoredRect {
  int32_t Left = 0;
  int32_t Top = 0;
};

class SettingsHost {
 public:
  virtual ~SettingsHost() = default;

  // The main window's height in twips.
  virtual double MainWindowHeight() const = 0;

  // The capture control's Parameters while a source is connected, nullopt otherwise.
  virtual std::optional<std::string> ConnectedParameters() const = 0;
  // The main window's "ShowStream" check box is ticked.
  virtual bool ShowStreamTicked() const = 0;
  virtual WindowPlace MonitorWindowPlace() const = 0;
  virtual WindowPlace MotionWindowPlace() const = 0;
  // The live window's toolbar button "motion" is pressed.
  virtual bool MotionButtonPressed() const = 0;
  // MonitorWindow.Zoomed, MotionWindow.ZoomLevel, MotionWindow.CenterX and CenterY.
  virtual int16_t MonitorZoomed() const = 0;
  virtual int16_t MotionZoomLevel() const = 0;
  virtual int32_t MotionCenterX() const = 0;
  virtual int32_t MotionCenterY() const = 0;
  // Above 0 while an automatic zoom is in force.
  virtual double ZoomBackTime() const = 0;
  // nullopt for a window that is not loaded.
  virtual std::optional<PlaybackWindowState> PlaybackWindow() const = 0;
  virtual std::optional<WindowPlace> LogWindowPlace() const = 0;
  virtual std::optional<WindowPlace> MotionMapPlace() const = 0;
  virtual std::optional<WindowPlace> PTZWindowPlace() const = 0;
  virtual RestoredRect MainRestoredRect() const = 0;
  virtual double TwipsPerPixelX() const = 0;
  virtual double TwipsPerPixelY() const = 0;
};

}  // namespace vorlane
