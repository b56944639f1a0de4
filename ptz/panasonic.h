// Panasonic cameras: limits and capabilities by the model the camera reports; absolute moves as
// a click at an offset from the centre of a virtual picture of 100 units a degree.
#pragma once

#include "ptz/ptz_driver_base.h"

namespace vorlane::ptz {

class Panasonic : public PTZDriverBase {
 public:
  Panasonic();
  int32_t Capabilities() override { return capabilities_; }
  const std::string& ModelName() const { return modelName_; }

 protected:
  void ProbeCamera() override;
  std::optional<std::pair<double, double>> ResetTarget() const override { return std::pair{0.0, 0.0}; }
  RawRange PanRange() const override { return {panMin_, panMax_}; }
  RawRange TiltRange() const override { return {tiltMin_, tiltMax_}; }
  bool SendPosition(int32_t pan, int32_t tilt) override;
  bool SendCommand(const std::string& path) override;
  std::optional<std::string> ZoomCommand(Zooms level) const override;
  std::optional<std::string> IrisCommand(::vorlane::ptz::Iris level) const override;
  std::optional<std::string> FocusCommand(::vorlane::ptz::Focus level) const override;

 private:
  void ApplyModel(const std::string& name);

  std::string modelName_;
  int32_t capabilities_ = 0;
  float panMin_ = 0, panMax_ = 0, tiltMin_ = 0, tiltMax_ = 0;
  float viewAngle_ = 0;
};

}  // namespace vorlane::ptz
