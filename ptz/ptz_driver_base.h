// The rules every camera driver shares: options and connect, the connected test before each
// command, relative and absolute moves in raw units, and one HTTP client per driver.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "httpclient/http_client.h"
#include "platform/data/propertyset.h"
#include "ptz/ptz_device.h"

namespace vorlane::ptz {

// raw = scale * (degrees + offset) + add, and back.
struct LinearRule {
  double scale = 1;
  double offset = 0;
  double add = 0;

  double ToRaw(double degrees) const { return scale * (degrees + offset) + add; }
  double ToDegrees(double raw) const { return (raw - add) / scale - offset; }
};

// An inclusive range of raw units.
struct RawRange {
  double min = 0;
  double max = 0;
};

class PTZDriverBase : public PTZDevice {
 public:
  bool Connect(const Bytes& Options) final;
  bool Connected() final { return connected_; }
  float Pan() override;
  float Tilt() override;
  bool Move(Directions Direction, float Angle = 5) final;
  bool MoveTo(float Pan, float Tilt) final;
  bool Zoom(Zooms ZoomLevel) override;
  bool Iris(::vorlane::ptz::Iris IrisLevel) override;
  bool Focus(::vorlane::ptz::Focus FocusLevel) override;
  void Disconnect() final { connected_ = false; }
  bool MoveBoth(float PanAngle, float TiltAngle) final;
  int32_t PresetCount() override { return 0; }
  bool PresetGoto(int32_t Preset) final;
  bool PresetSave(int32_t Preset) final;
  void SetPanTilt(float Pan, float Tilt) override;

  // Replaces the HTTP client with one using these time-outs (tests shorten them).
  void UseTimeouts(HttpTimeouts timeouts);
  // The last reply text (body, or Sony's status line).
  const std::string& LastReply() const { return lastReply_; }

 protected:
  PTZDriverBase(LinearRule pan, LinearRule tilt);

  // One request's outcome; a 4xx or 5xx status is not ok.
  struct Reply {
    bool ok = false;
    std::string body;
    std::string statusLine;
  };

  // Sends the probe (errors ignored, by Probe) and sets connected_; later queries may raise.
  virtual void ProbeCamera() = 0;
  // The raw position "Reset" moves to after connecting, when the driver reads "Reset".
  virtual std::optional<std::pair<double, double>> ResetTarget() const { return std::nullopt; }
  virtual RawRange PanRange() const = 0;
  virtual RawRange TiltRange() const = 0;
  // Sends the command for the clamped whole raw position; true stores it.
  virtual bool SendPosition(int32_t pan, int32_t tilt) = 0;
  // The driver's request for a command; raises the HTTP client's errors.
  virtual bool SendCommand(const std::string& command) = 0;
  // The command of a zoom, iris or focus value, or of a preset slot; nullopt: not supported.
  virtual std::optional<std::string> ZoomCommand(Zooms) const { return std::nullopt; }
  virtual std::optional<std::string> IrisCommand(::vorlane::ptz::Iris) const { return std::nullopt; }
  virtual std::optional<std::string> FocusCommand(::vorlane::ptz::Focus) const { return std::nullopt; }
  virtual std::optional<std::string> PresetCommand(int32_t /*slot*/, bool /*save*/) const { return std::nullopt; }

  // Rounds, clamps to the ranges, sends and stores; false for a non-finite value.
  bool SetPosition(double pan, double tilt);
  // Stores the raw values from degrees when connected and finite.
  void StoreDegrees(float pan, float tilt);

  // GET (or POST of postData) "http://" + Address + path; stores the body as the last reply.
  Reply Fetch(const std::string& path, const std::string& postData = "");
  // Fetch with every error ignored: nullopt when the request raised.
  std::optional<Reply> Probe(const std::string& path, const std::string& postData = "");

  std::string Address() const { return options_.ReadString("Address"); }
  const PropertySet& Options() const { return options_; }
  HTTPClient& Client() { return *client_; }

  bool connected_ = false;
  std::string lastReply_;
  int32_t rawPan_ = 0;
  int32_t rawTilt_ = 0;
  LinearRule panRule_;
  LinearRule tiltRule_;

 private:
  PropertySet options_;
  std::unique_ptr<HTTPClient> client_;
};

// The status code of a status line ("HTTP/1.1 404 Not Found" gives 404), 0 when unreadable.
int StatusCode(const std::string& statusLine);

}  // namespace vorlane::ptz
