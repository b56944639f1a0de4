// Axis cameras and video servers, through "/axis-cgi/com/ptz.cgi"; raw units are whole degrees.
#pragma once

#include "ptz/ptz_driver_base.h"

namespace vorlane::ptz {

// Its commands are query fragments, not paths; SendCommand completes them. PresetCount and
// PresetCommand are not overridden, so both preset calls return false without a request.
class Axis : public PTZDriverBase {
 public:
  Axis();
  int32_t Capabilities() override { return 287; }

 protected:
  void ProbeCamera() override;
  // With the scale of 1 and no offset this is also zero degrees. A camera that reported 0, 0 in
  // the probe gets no reset request.
  std::optional<std::pair<double, double>> ResetTarget() const override { return std::pair{0.0, 0.0}; }
  RawRange PanRange() const override { return {-180, 180}; }
  RawRange TiltRange() const override { return {-180, 180}; }
  bool SendPosition(int32_t pan, int32_t tilt) override;
  bool SendCommand(const std::string& command) override;
  std::optional<std::string> ZoomCommand(Zooms level) const override;
  std::optional<std::string> IrisCommand(::vorlane::ptz::Iris level) const override;
  std::optional<std::string> FocusCommand(::vorlane::ptz::Focus level) const override;

 private:
  std::string Path(const std::string& command) const;
  void ReadPosition(const std::string& reply);
};

}  // namespace vorlane::ptz
