// The camera control as the engine, the profile load and the main window use it. Widgets-free.
#pragma once

#include <cstdint>

namespace vorlane {

class PTZController {
 public:
  virtual ~PTZController() = default;
  // Starts the camera control when enabled in the settings, stops it otherwise.
  virtual void CheckController() = 0;
  // Connects the driver of the settings, or keeps the connected one; false when it failed.
  virtual bool StartController() = 0;
  virtual void StopController() = 0;
  // True when a driver is held and reports itself connected.
  virtual bool Connected() const = 0;
  // The driver's capability bits (pan 1, tilt 2, zoom 4, ...); 0 without a driver.
  virtual int32_t Capabilities() const = 0;
  // Direction bits: up 1, down 2, left 4, right 8, diagonals their sums.
  virtual void Move(int32_t direction, float angle = 5) = 0;
  virtual void Home() = 0;
  // 0 is home, 1..n the stored presets; a driver error or a number outside them raises.
  virtual void GotoPreset(int32_t index) = 0;
  virtual void NextPreset() = 0;
  // Stores the current position in hardware slot index - 1 when the camera has it.
  virtual void SaveRealPreset(int32_t index) = 0;
  // Offsets in pixels of a point from the picture centre, right and down positive.
  virtual void MoveFromCentre(int32_t pan, int32_t tilt) = 0;
  // Zoom in 1, out 2.
  virtual void Zoom(int32_t zoomLevel) = 0;
  // The camera's position in degrees; 0 without a driver.
  virtual float Pan() const = 0;
  virtual float Tilt() const = 0;
};

}  // namespace vorlane
