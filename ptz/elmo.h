// Elmo cameras: the 200 series through GET requests to "/cgi-bin/ctrl" and "/cgi-bin/pmem", the
// 400 series through "/bin/ptz" commands posted to "/SRexec.cgi".
#pragma once

#include "ptz/ptz_driver_base.h"

namespace vorlane::ptz {

class Elmo : public PTZDriverBase {
 public:
  Elmo();
  int32_t Capabilities() override { return 319; }
  int32_t PresetCount() override { return 6; }

 protected:
  void ProbeCamera() override;
  std::optional<std::pair<double, double>> ResetTarget() const override { return std::pair{8714.0, 1722.0}; }
  RawRange PanRange() const override { return {0, 17424}; }
  RawRange TiltRange() const override { return {0, 6912}; }
  bool SendPosition(int32_t pan, int32_t tilt) override;
  // Success is a reply of exactly "OK".
  bool SendCommand(const std::string& path) override;
  std::optional<std::string> ZoomCommand(Zooms level) const override;
  std::optional<std::string> IrisCommand(::vorlane::ptz::Iris level) const override;
  std::optional<std::string> FocusCommand(::vorlane::ptz::Focus level) const override;
  std::optional<std::string> PresetCommand(int32_t slot, bool save) const override;
};

class Elmo4 : public PTZDriverBase {
 public:
  Elmo4();
  int32_t Capabilities() override { return 39; }
  int32_t PresetCount() override { return 16; }
  // One step of 127 within 64..1334; no request when the step ends where it starts.
  bool Zoom(Zooms ZoomLevel) override;
  int32_t ZoomPosition() const { return zoom_; }

 protected:
  void ProbeCamera() override;
  RawRange PanRange() const override { return {0, 18550}; }
  RawRange TiltRange() const override { return {0, 11024}; }
  // One request an axis that changed; false when nothing was sent.
  bool SendPosition(int32_t pan, int32_t tilt) override;
  // An empty command is a GET; any other is posted after "/bin/ptz ".
  bool SendCommand(const std::string& command) override;
  std::optional<std::string> PresetCommand(int32_t slot, bool save) const override;

 private:
  int32_t zoom_ = 64;
};

}  // namespace vorlane::ptz
