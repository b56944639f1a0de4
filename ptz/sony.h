// Sony cameras: VISCA commands as hexadecimal text through "/command/ptzf.cgi"; success is the
// status line "HTTP/1.1 204 No Content".
#pragma once

#include "ptz/ptz_driver_base.h"

namespace vorlane::ptz {

class Sony : public PTZDriverBase {
 public:
  Sony();
  int32_t Capabilities() override { return capabilities_; }
  // No focus command is known for these cameras.
  bool Focus(::vorlane::ptz::Focus) override { return false; }
  void SetPanTilt(float, float) override {}

 protected:
  void ProbeCamera() override;
  std::optional<std::pair<double, double>> ResetTarget() const override { return std::pair{0.0, 0.0}; }
  RawRange PanRange() const override { return {-2448, 2448}; }
  RawRange TiltRange() const override { return {-828, 828}; }
  bool SendPosition(int32_t pan, int32_t tilt) override;
  bool SendCommand(const std::string& path) override;
  std::optional<std::string> ZoomCommand(Zooms level) const override;

 private:
  void ReadPosition(const std::string& reply);

  int32_t capabilities_ = 0;
};

}  // namespace vorlane::ptz
