/*
 * Carries out the shared part of each driver call: test the connection, convert to raw units, ask
 * the derived class for a command and send it. Connect stores the options, lets ProbeCamera set
 * connected_ and optionally moves to the reset position. Move, MoveBoth and MoveTo all end in
 * SetPosition, which stores the raw position after a successful send. Fetch makes the HTTP
 * requests and records the reply text; Probe wraps it for the first contact, where failure means
 * not connected.
 */
#include "ptz/ptz_driver_base.h"

#include <cmath>

#include "platform/core/errors.h"
#include "ptz/logging.h"
#include "ptz/reply_numbers.h"

namespace vorlane::ptz {

int StatusCode(const std::string& statusLine) {
  const size_t space = statusLine.find(' ');
  // Three digits must follow the first space. In "HTTP/1.1 404" the space is at 8, so the line
  // needs at least 12 characters.
  if (!statusLine.starts_with("HTTP/") || space == std::string::npos || statusLine.size() < space + 4) return 0;
  int code = 0;
  for (size_t i = space + 1; i < space + 4; ++i) {
    if (statusLine[i] < '0' || statusLine[i] > '9') return 0;
    code = code * 10 + (statusLine[i] - '0');
  }
  return code;
}

PTZDriverBase::PTZDriverBase(LinearRule pan, LinearRule tilt)
    : panRule_(pan), tiltRule_(tilt), client_(std::make_unique<HTTPClient>()) {}

void PTZDriverBase::UseTimeouts(HttpTimeouts timeouts) { client_ = std::make_unique<HTTPClient>(timeouts); }

bool PTZDriverBase::Connect(const Bytes& Options) {
  PropertySet options;
  options.SetContents(Options);
  // Replaced before the probe, because Address() and the drivers read their settings from
  // options_.
  options_ = std::move(options);
  if (Address().empty()) {
    connected_ = false;
    return false;
  }
  lastReply_.clear();
  ProbeCamera();
  const auto target = ResetTarget();
  // The reset comes after the probe, which may set the limits that SetPosition clamps to. A
  // refused reset does not change the result of Connect.
  if (connected_ && target && options_.ReadBoolean("Reset")) SetPosition(target->first, target->second);
  return connected_;
}

float PTZDriverBase::Pan() { return static_cast<float>(panRule_.ToDegrees(rawPan_)); }
float PTZDriverBase::Tilt() { return static_cast<float>(tiltRule_.ToDegrees(rawTilt_)); }

// Left wins over right and up over down when both bits are set. A relative move needs just the
// scale, as offset and add cancel out. A negative scale turns the direction: with -57.6, up by 5
// degrees changes raw tilt by -288.
bool PTZDriverBase::Move(Directions Direction, float Angle) {
  if (!connected_ || !std::isfinite(Angle)) return false;
  double pan = rawPan_;
  double tilt = rawTilt_;
  if (Direction & DirectionLeft) {
    pan -= Angle * panRule_.scale;
  } else if (Direction & DirectionRight) {
    pan += Angle * panRule_.scale;
  }
  if (Direction & DirectionUp) {
    tilt += Angle * tiltRule_.scale;
  } else if (Direction & DirectionDown) {
    tilt -= Angle * tiltRule_.scale;
  }
  return SetPosition(pan, tilt);
}

bool PTZDriverBase::MoveBoth(float PanAngle, float TiltAngle) {
  if (!connected_) return false;
  // A non-finite angle passes through the sum and is rejected in SetPosition.
  return SetPosition(rawPan_ + PanAngle * panRule_.scale, rawTilt_ + TiltAngle * tiltRule_.scale);
}

bool PTZDriverBase::MoveTo(float Pan, float Tilt) {
  if (!connected_) return false;
  return SetPosition(panRule_.ToRaw(Pan), tiltRule_.ToRaw(Tilt));
}

bool PTZDriverBase::SetPosition(double pan, double tilt) {
  if (!std::isfinite(pan) || !std::isfinite(tilt)) return false;
  const RawRange panRange = PanRange();
  const RawRange tiltRange = TiltRange();
  const int32_t newPan = RoundClamp(pan, panRange.min, panRange.max);
  const int32_t newTilt = RoundClamp(tilt, tiltRange.min, tiltRange.max);
  // SendPosition still sees the old rawPan_ and rawTilt_, which drivers use to find changed axes
  // or offsets. A refusal or an exception leaves them unchanged.
  if (!SendPosition(newPan, newTilt)) return false;
  rawPan_ = newPan;
  rawTilt_ = newTilt;
  return true;
}

void PTZDriverBase::SetPanTilt(float Pan, float Tilt) { StoreDegrees(Pan, Tilt); }

void PTZDriverBase::StoreDegrees(float pan, float tilt) {
  if (!connected_ || !std::isfinite(pan) || !std::isfinite(tilt)) return;
  const double rawPan = panRule_.ToRaw(pan);
  const double rawTilt = tiltRule_.ToRaw(tilt);
  if (!std::isfinite(rawPan) || !std::isfinite(rawTilt)) return;
  rawPan_ = RoundClamp(rawPan, PanRange().min, PanRange().max);
  rawTilt_ = RoundClamp(rawTilt, TiltRange().min, TiltRange().max);
}

bool PTZDriverBase::Zoom(Zooms ZoomLevel) {
  if (!connected_) return false;
  const auto command = ZoomCommand(ZoomLevel);
  // A value the driver has no command for gives false without a request.
  return command && SendCommand(*command);
}

bool PTZDriverBase::Iris(::vorlane::ptz::Iris IrisLevel) {
  if (!connected_) return false;
  const auto command = IrisCommand(IrisLevel);
  return command && SendCommand(*command);
}

bool PTZDriverBase::Focus(::vorlane::ptz::Focus FocusLevel) {
  if (!connected_) return false;
  const auto command = FocusCommand(FocusLevel);
  return command && SendCommand(*command);
}

bool PTZDriverBase::PresetGoto(int32_t Preset) {
  // Presets count from 0, so with a count of 6 the valid ones are 0 to 5.
  if (!connected_ || Preset < 0 || Preset >= PresetCount()) return false;
  const auto command = PresetCommand(Preset, false);
  return command && SendCommand(*command);
}

bool PTZDriverBase::PresetSave(int32_t Preset) {
  if (!connected_ || Preset < 0 || Preset >= PresetCount()) return false;
  const auto command = PresetCommand(Preset, true);
  return command && SendCommand(*command);
}

PTZDriverBase::Reply PTZDriverBase::Fetch(const std::string& path, const std::string& postData) {
  Logging((postData.empty() ? "GET " : "POST ") + path);
  const Bytes body = client_->GetResource("http://" + Address() + path, "", postData);
  Reply reply;
  reply.body.assign(body.begin(), body.end());
  const std::string headers = client_->GetHeader("");
  reply.statusLine = headers.substr(0, headers.find("\r\n"));
  const int status = StatusCode(reply.statusLine);
  // Any status outside 400..599 counts as ok, including the 0 of an unreadable status line;
  // drivers that need more also test the body.
  reply.ok = status < 400 || status > 599;
  lastReply_ = reply.body;
  Logging(reply.statusLine);
  return reply;
}

std::optional<PTZDriverBase::Reply> PTZDriverBase::Probe(const std::string& path, const std::string& postData) {
  try {
    return Fetch(path, postData);
  } catch (const ComError&) {
    // Just a ComError becomes nullopt. A returned reply can still have ok false, so callers check
    // both.
    return std::nullopt;
  }
}

}  // namespace vorlane::ptz
