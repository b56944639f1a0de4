// The PTZ driver interface: what the PTZ controller calls on every camera driver. Angles are
// degrees, pan growing to the right and tilt upwards. The member order is binding.
#pragma once

#include <cstdint>

#include "platform/data/bytes.h"
#include "ptz/ptz_types.h"

namespace vorlane::ptz {

class PTZDevice {
 public:
  virtual ~PTZDevice() = default;

  virtual int32_t Capabilities() = 0;
  // Keeps the options (a property set), probes the camera and returns the connected flag.
  virtual bool Connect(const Bytes& Options) = 0;
  virtual bool Connected() = 0;
  virtual float Pan() = 0;
  virtual float Tilt() = 0;
  virtual bool Move(Directions Direction, float Angle = 5) = 0;
  virtual bool MoveTo(float Pan, float Tilt) = 0;
  virtual bool Zoom(Zooms ZoomLevel) = 0;
  virtual bool Iris(::vorlane::ptz::Iris IrisLevel) = 0;
  virtual bool Focus(::vorlane::ptz::Focus FocusLevel) = 0;
  virtual void Disconnect() = 0;
  virtual bool MoveBoth(float PanAngle, float TiltAngle) = 0;
  virtual int32_t PresetCount() = 0;
  virtual bool PresetGoto(int32_t Preset) = 0;
  virtual bool PresetSave(int32_t Preset) = 0;
  // Tells the driver where the camera is; sends nothing.
  virtual void SetPanTilt(float Pan, float Tilt) = 0;
};

}  // namespace vorlane::ptz
