// A recording PTZ driver for the PTZ controller's tests.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/alerts/app_ptz_controller.h"
#include "app/engine/tests/engine_fakes.h"
#include "app/engine/tests/timers_only_engine.h"
#include "platform/core/errors.h"
#include "ptz/ptz_device.h"

namespace vorlane::testing {

// Records every call as "Name(arguments)" on a shared list; numbers as the PTZ log writes them.
class RecordingPTZDevice final : public ptz::PTZDevice {
 public:
  // Copied into the device when it is created. The default connects and has no preset slots; pan
  // and tilt are fixed readings that no move changes.
  struct Script {
    int32_t capabilities = 7;
    int32_t slotCount = 0;
    bool connectResult = true;
    bool connectRaises = false;
    bool callsRaise = false;  // every move, zoom and preset call raises 5
    float pan = 12.5f;
    float tilt = -3;
  };
  // The list is held by reference and has to outlive the device.
  RecordingPTZDevice(std::vector<std::string>& calls, Script script) : calls_(calls), script_(script) {}

  int32_t Capabilities() override { return script_.capabilities; }
  bool Connect(const Bytes& options) override {
    // Recorded before the script can raise, so a refused attempt shows up in the list too. After a
    // raise connected_ keeps its former value, which is false on a new device.
    calls_.push_back("Connect(" + std::string(options.begin(), options.end()) + ")");
    if (script_.connectRaises) RaiseError(5, "camera refused");
    connected_ = script_.connectResult;
    return connected_;
  }
  bool Connected() override { return connected_; }
  float Pan() override { return script_.pan; }
  float Tilt() override { return script_.tilt; }
  bool Move(ptz::Directions direction, float angle) override {
    return Call("Move(" + std::to_string(direction) + "," + PTZLogNumber(angle) + ")");
  }
  bool MoveTo(float pan, float tilt) override { return Call("MoveTo(" + PTZLogNumber(pan) + "," + PTZLogNumber(tilt) + ")"); }
  bool Zoom(ptz::Zooms level) override { return Call("Zoom(" + std::to_string(level) + ")"); }
  // Iris and focus calls succeed without being recorded.
  bool Iris(ptz::Iris) override { return true; }
  bool Focus(ptz::Focus) override { return true; }
  void Disconnect() override {
    calls_.push_back("Disconnect");
    connected_ = false;
  }
  bool MoveBoth(float pan, float tilt) override {
    return Call("MoveBoth(" + PTZLogNumber(pan) + "," + PTZLogNumber(tilt) + ")");
  }
  int32_t PresetCount() override { return script_.slotCount; }
  bool PresetGoto(int32_t preset) override { return Call("PresetGoto(" + std::to_string(preset) + ")"); }
  bool PresetSave(int32_t preset) override { return Call("PresetSave(" + std::to_string(preset) + ")"); }
  void SetPanTilt(float pan, float tilt) override {
    // Bypasses Call, so it succeeds even under callsRaise.
    calls_.push_back("SetPanTilt(" + PTZLogNumber(pan) + "," + PTZLogNumber(tilt) + ")");
  }

 private:
  // Common path of the moves, zooms and preset calls: the call is recorded first and then, if the
  // script says so, raises error 5. A test therefore sees the attempt as well as how the
  // controller took the failure.
  bool Call(std::string call) {
    calls_.push_back(std::move(call));
    if (script_.callsRaise) RaiseError(5, "camera failed");
    return true;
  }

  std::vector<std::string>& calls_;
  Script script_;
  bool connected_ = false;
};

}  // namespace vorlane::testing
