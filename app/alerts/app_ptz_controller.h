// The program's single owner of the PTZ camera: creates and connects the driver of the settings and
// turns the program's camera requests (pad, keys, tracking, tour, web) into driver calls. After each
// move detection skips the settle period's frames. Widgets-free; user-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/engine/seams/ptz_controller.h"
#include "platform/data/bytes.h"
#include "ptz/ptz_device.h"

namespace vorlane {

class CaptureSource;
class Clock;
class MonitoringEngine;
class Settings;

// A "/ptz/" web request as the controller reads it.
struct PTZRequest {
  std::string resource;         // "/ptz/control.htm"
  std::string parameterString;  // the query, without "?"
  // The decoded value of a parameter, none when absent.
  std::function<std::optional<std::string>(std::string_view name)> parameter;
};

// What the web server sends back: 301 to `location`, 404 for `resource`, or 200 with the body.
struct PTZReply {
  int16_t status = 200;
  std::string contentType;
  Bytes body;
  std::string location;
};

class AppPTZController final : public PTZController {
 public:
  using DeviceFactory = std::function<std::unique_ptr<ptz::PTZDevice>(std::string_view progId)>;

  // Drivers come from ptz::CreatePTZDevice unless a factory is given.
  explicit AppPTZController(Settings& settings, DeviceFactory factory = {});
  ~AppPTZController() override;
  AppPTZController(const AppPTZController&) = delete;
  AppPTZController& operator=(const AppPTZController&) = delete;

  // The engine's monitoring state and tour timer, and the capture control's video size. Until
  // attached, moves set no settle period and the tour timer is left alone.
  void AttachEngine(MonitoringEngine& engine, const CaptureSource& capture);
  // Called after each start and stop when set ("refresh the PTZ window").
  void SetRefreshWindow(std::function<void()> refresh) { refreshWindow_ = std::move(refresh); }

  void CheckController() override;
  bool StartController() override;
  void StopController() override;
  bool Connected() const override;
  int32_t Capabilities() const override;
  void Home() override;
  void Move(int32_t direction, float angle = 5) override;
  void GotoPreset(int32_t index) override;
  void NextPreset() override;
  void SaveRealPreset(int32_t index) override;
  void MoveFromCentre(int32_t pan, int32_t tilt) override;
  void Zoom(int32_t zoomLevel) override;
  float Pan() const override;
  float Tilt() const override;

  // Answers one "/ptz/" request. A parameter that is no number raises 13, a label outside the
  // scale picture 9; the web server answers both with 500.
  PTZReply Process(const PTZRequest& request);

  // The kept tour position, 0 before the first tour step.
  int32_t TourPosition() const { return tourPosition_; }

 private:
  void WritePTZLog(const std::string& text) const;
  void SettlePeriod();
  template <typename Call>
  void IgnoringDriverErrors(Call call);
  std::string ControlText(const PTZRequest& request);

  Settings& settings_;
  DeviceFactory factory_;
  MonitoringEngine* engine_ = nullptr;
  const CaptureSource* capture_ = nullptr;
  std::function<void()> refreshWindow_;
  std::unique_ptr<ptz::PTZDevice> driver_;
  std::string keptProgId_;
  Bytes keptOptions_;
  int32_t tourPosition_ = 0;
};

// A number as the PTZ log writes it, without locale: "5", "2.5", "-0.1".
std::string PTZLogNumber(double value);

}  // namespace vorlane
