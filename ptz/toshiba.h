// Toshiba cameras: pan and tilt only, in coarse steps, through "/directmoveapi.cgi".
#pragma once

#include "ptz/ptz_driver_base.h"

namespace vorlane::ptz {

class Toshiba : public PTZDriverBase {
 public:
  Toshiba();
  int32_t Capabilities() override { return CapabilityPan | CapabilityTilt; }

 protected:
  // Always connects; reads the steps when the camera answers.
  void ProbeCamera() override;
  RawRange PanRange() const override { return {3, 19}; }
  RawRange TiltRange() const override { return {3, 13}; }
  bool SendPosition(int32_t pan, int32_t tilt) override;
  bool SendCommand(const std::string& path) override;
};

}  // namespace vorlane::ptz
