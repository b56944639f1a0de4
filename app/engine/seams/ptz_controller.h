// The camera control as the engine, the profile load and the main window use it. Widgets-free.
#pragma once

#include <cstdint>

namespace vorlane {

class PTZController {
 public:
  virtual ~PTZController() = default;
  // Starts the camera control when enabled in the settings, stops it otherwise.
  virtual void CheckController() = 0;
  // True when a driver is held and reports itself connected.
  virtual bool Connected() const = 0;
  // Direction bits: up 1, down 2, left 4, right 8, diagonals their sums.
  virtual void Move(int32_t direction, float angle = 5) = 0;
  virtual void Home() = 0;
  virtual void NextPreset() = 0;
  // Offsets in pixels of a point from the picture centre, right and down positive.
  virtual void MoveFromCentre(int32_t pan, int32_t tilt) = 0;
};

}  // namespace vorlane
