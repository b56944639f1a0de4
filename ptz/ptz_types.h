// Enumerations of the PTZ driver interface (32-bit values).
#pragma once

#include <cstdint>

namespace vorlane::ptz {

// A bit set; CapabilityAutoFocus is 257 (auto iris plus pan), not a bit of its own.
enum Capabilities : int32_t {
  CapabilityPan = 1,
  CapabilityTilt = 2,
  CapabilityZoom = 4,
  CapabilityIris = 8,
  CapabilityFocus = 16,
  CapabilityPreset = 32,
  CapabilityAutoIris = 256,
  CapabilityAutoFocus = 257,
};

// A bit set: 1 up, 2 down, 4 left, 8 right.
enum Directions : int32_t {
  DirectionUp = 1,
  DirectionDown = 2,
  DirectionLeft = 4,
  DirectionRight = 8,
  DirectionUpLeft = 5,
  DirectionUpRight = 9,
  DirectionDownLeft = 6,
  DirectionDownRight = 10,
};

enum Zooms : int32_t { ZoomIn = 1, ZoomOut = 2 };

enum Iris : int32_t { IrisAuto = 0, IrisOpen = 1, IrisClose = 2 };

enum Focus : int32_t { FocusAuto = 0, FocusNear = 1, FocusFar = 2 };

}  // namespace vorlane::ptz
