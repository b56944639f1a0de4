/*
 * Builds query strings for the camera's CGI program and reads the position back from its
 * "key=value" reply. The base class picks a command and passes it to SendCommand, which has Path
 * add the program and the optional camera number. ProbeCamera fills rawPan_ and rawTilt_, and
 * SendPosition compares against them to leave out an axis that stays where it is.
 */
#include "ptz/axis.h"

#include "platform/text/text_compare.h"
#include "ptz/reply_numbers.h"
#include "ptz/text_lines.h"

namespace vorlane::ptz {

Axis::Axis() : PTZDriverBase({1, 0, 0}, {1, 0, 0}) {}

std::string Axis::Path(const std::string& command) const {
  std::string path = "/axis-cgi/com/ptz.cgi?";
  // A number only: a text value could otherwise add to the request.
  const int32_t port = Options().ReadLong("Port", 0);
  // Port 0, also the default, leaves the camera number out; port 2 gives "camera=2".
  if (port != 0) path += "camera=" + std::to_string(port);
  if (!command.empty()) path += "&" + command;
  return path;
}

bool Axis::SendCommand(const std::string& command) { return Fetch(Path(command)).ok; }

void Axis::ProbeCamera() {
  const auto reply = Probe(Path("query=position"));
  // An empty body counts as not connected even when the status is good, as there is no position to
  // read.
  connected_ = reply && reply->ok && !reply->body.empty();
  if (connected_) ReadPosition(reply->body);
}

void Axis::ReadPosition(const std::string& reply) {
  for (const auto& line : EndedLines(reply, "\n")) {
    const auto parts = Split(line, "=");
    if (parts.size() != 2) continue;
    const std::string key = LowerAscii(parts[0]);
    if (key == "pan") rawPan_ = WholeNumber(LeadingNumber(parts[1]));
    if (key == "tilt") rawTilt_ = WholeNumber(LeadingNumber(parts[1]));
  }
}

// From 0, 0 a move to 10, 5 sends "pan=10&tilt=5"; a move to 0, 5 sends "tilt=5". With neither
// axis changed it reports success without a request.
bool Axis::SendPosition(int32_t pan, int32_t tilt) {
  std::string command;
  if (pan != rawPan_) command = "pan=" + std::to_string(pan);
  if (tilt != rawTilt_) command += (command.empty() ? "" : "&") + std::string("tilt=") + std::to_string(tilt);
  if (command.empty()) return true;
  return SendCommand(command);
}

std::optional<std::string> Axis::ZoomCommand(Zooms level) const {
  if (level == ZoomIn) return "rzoom=1000";
  if (level == ZoomOut) return "rzoom=-1000";
  return std::nullopt;
}

std::optional<std::string> Axis::IrisCommand(::vorlane::ptz::Iris level) const {
  // A manual step switches the automatic iris off in the same request.
  if (level == IrisOpen) return "autoiris=off&riris=1000";
  if (level == IrisClose) return "autoiris=off&riris=-1000";
  if (level == IrisAuto) return "autoiris=on";
  return std::nullopt;
}

std::optional<std::string> Axis::FocusCommand(::vorlane::ptz::Focus level) const {
  if (level == FocusNear) return "autofocus=off&rfocus=-1000";
  if (level == FocusFar) return "autofocus=off&rfocus=1000";
  if (level == FocusAuto) return "autofocus=on";
  return std::nullopt;
}

}  // namespace vorlane::ptz
