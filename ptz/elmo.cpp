/*
 * Drives two camera families that differ in how a command travels. Elmo passes complete request
 * paths to SendCommand and judges the reply text, while Elmo4 passes argument text that is posted
 * to one address and judges the status. Elmo joins both axes in one request; Elmo4 sends pan
 * first, then tilt. Elmo4 also keeps its own zoom position, because each zoom command carries an
 * absolute value.
 */
#include "ptz/elmo.h"

#include <algorithm>

namespace vorlane::ptz {

// Pan 0 degrees is raw 58.08 * 150 = 8712, and raw 0..17424 spans -150..150 degrees. The tilt
// scale is negative, so raw values grow downwards: raw 0 is 30 degrees and 6912 is -90.
Elmo::Elmo() : PTZDriverBase({58.08, 150, 0}, {-57.6, -30, 0}) {}

void Elmo::ProbeCamera() {
  const auto reply = Probe("/cgi-bin/ctrl");
  // The request carries no command, and the exact answer "NG" is what identifies the camera; the
  // status is not looked at.
  connected_ = reply && reply->body == "NG";
}

bool Elmo::SendCommand(const std::string& path) { return Fetch(path).body == "OK"; }

bool Elmo::SendPosition(int32_t pan, int32_t tilt) {
  std::string command;
  if (pan != rawPan_) command = "pana=" + std::to_string(pan);
  if (tilt != rawTilt_) command += (command.empty() ? "" : "&") + std::string("tlta=") + std::to_string(tilt);
  if (command.empty()) return true;
  return SendCommand("/cgi-bin/ctrl?" + command);
}

std::optional<std::string> Elmo::ZoomCommand(Zooms level) const {
  if (level == ZoomIn) return "/cgi-bin/ctrl?zoom=0";
  if (level == ZoomOut) return "/cgi-bin/ctrl?zoom=3";
  return std::nullopt;
}

std::optional<std::string> Elmo::IrisCommand(::vorlane::ptz::Iris level) const {
  if (level == IrisOpen) return "/cgi-bin/ctrl?iris=3";
  if (level == IrisClose) return "/cgi-bin/ctrl?iris=1";
  if (level == IrisAuto) return "/cgi-bin/ctrl?iris=4";
  return std::nullopt;
}

std::optional<std::string> Elmo::FocusCommand(::vorlane::ptz::Focus level) const {
  if (level == FocusNear) return "/cgi-bin/ctrl?fcus=0";
  if (level == FocusFar) return "/cgi-bin/ctrl?fcus=3";
  if (level == FocusAuto) return "/cgi-bin/ctrl?fcus=4";
  return std::nullopt;
}

std::optional<std::string> Elmo::PresetCommand(int32_t slot, bool save) const {
  // Slots count from 0 in the driver and from 1 in the request: saving slot 0 asks for
  // "/cgi-bin/pmem?1".
  return (save ? "/cgi-bin/pmem?" : "/cgi-bin/ctrl?prst=") + std::to_string(slot + 1);
}

// Raw pan 0..18550 spans -175..175 degrees; raw tilt 0 is 16 degrees and grows downwards.
Elmo4::Elmo4() : PTZDriverBase({53, 175, 0}, {-52, -16, 0}) {}

void Elmo4::ProbeCamera() {
  // Connects whenever the request completes; a raised one leaves the flag as it was.
  if (Probe("/SRexec.cgi")) connected_ = true;
  // The zoom is not read from the camera; counting restarts at the lower limit.
  zoom_ = 64;
}

bool Elmo4::SendCommand(const std::string& command) {
  return Fetch("/SRexec.cgi", command.empty() ? "" : "/bin/ptz " + command).ok;
}

bool Elmo4::SendPosition(int32_t pan, int32_t tilt) {
  bool sent = false;
  bool result = false;
  if (pan != rawPan_) {
    sent = true;
    result = SendCommand("1 a p " + std::to_string(pan));
    // A refused pan request ends the move, as a raised one does.
    if (!result) return false;
  }
  if (tilt != rawTilt_) {
    sent = true;
    result = SendCommand("1 a t " + std::to_string(tilt));
  }
  return sent && result;
}

bool Elmo4::Zoom(Zooms ZoomLevel) {
  if (!connected_) return false;
  int32_t z = zoom_;
  if (ZoomLevel == ZoomIn) z += 127;
  if (ZoomLevel == ZoomOut) z -= 127;
  // From 64 the first step in gives 191, and ten steps reach 1334 exactly. A step beyond either
  // limit changes nothing and succeeds without a request.
  z = std::clamp(z, 64, 1334);
  if (z == zoom_) return true;
  if (!SendCommand("1 z l " + std::to_string(z))) return false;
  zoom_ = z;
  return true;
}

std::optional<std::string> Elmo4::PresetCommand(int32_t slot, bool save) const {
  return (save ? "1 p m " : "1 p ") + std::to_string(slot + 1);
}

}  // namespace vorlane::ptz
