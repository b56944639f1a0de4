/*
 * Drives cameras whose limits depend on the model they report. ProbeCamera asks for the model
 * first, so that ApplyModel can set limits, capabilities and view angle, then for pan and tilt;
 * the tilt reply may replace the tilt limits. SendPosition expresses a move as a click in a
 * virtual picture, measured from the stored raw position. That position must therefore still be
 * the old one when it runs, which SetPosition ensures by storing the new one afterwards.
 */
#include "ptz/panasonic.h"

#include <cmath>

#include "platform/text/text_compare.h"
#include "ptz/reply_numbers.h"
#include "ptz/text_lines.h"

namespace vorlane::ptz {
namespace {

// key (lower case) and value of each "key:value" line that CR LF ends.
std::vector<std::pair<std::string, std::string>> ReplyLines(const std::string& reply) {
  std::vector<std::pair<std::string, std::string>> lines;
  for (const auto& line : EndedLines(reply, "\r\n")) {
    const auto parts = Split(line, ":");
    // A line that does not split into exactly two parts is dropped.
    if (parts.size() == 2) lines.emplace_back(LowerAscii(parts[0]), parts[1]);
  }
  return lines;
}

// The integer part, written without a fraction.
std::string Whole(double value) { return std::to_string(static_cast<long long>(std::trunc(value))); }

}  // namespace

Panasonic::Panasonic() : PTZDriverBase({1, 0, 0}, {1, 0, 0}) {}

bool Panasonic::SendCommand(const std::string& path) { return Fetch("/" + path).ok; }

// The name is compared in upper case, so the camera's own spelling does not matter. An unlisted
// model gets capabilities 0, and its limits and view angle are left untouched.
void Panasonic::ApplyModel(const std::string& name) {
  modelName_ = UpperAscii(name);
  if (modelName_ == "BL-C10" || modelName_ == "BL-C30" || modelName_ == "BL-C30A") {
    capabilities_ = 267;
    panMin_ = -50, panMax_ = 50, tiltMin_ = -40, tiltMax_ = 10, viewAngle_ = 44.5f;
  } else if (modelName_ == "BB-HCM311" || modelName_ == "BB-HCM331" || modelName_ == "BB-HCM371") {
    capabilities_ = 267;
    panMin_ = -60, panMax_ = 60, tiltMin_ = -45, tiltMax_ = 20, viewAngle_ = 44.5f;
  } else if (modelName_ == "BB-HCM381") {
    capabilities_ = 287;
    panMin_ = -175, panMax_ = 175, tiltMin_ = -120, tiltMax_ = 90, viewAngle_ = 44;
  } else {
    capabilities_ = 0;
  }
}

void Panasonic::ProbeCamera() {
  const auto model = Probe("/Get?Func=Model&Kind=1");
  connected_ = model && model->ok && !model->body.empty();
  // The queries below use Fetch, not Probe, so their errors reach the caller of Connect.
  if (!connected_) return;
  for (const auto& [key, value] : ReplyLines(model->body)) {
    if (key == "modelname") ApplyModel(value);
  }
  for (const auto& [key, value] : ReplyLines(Fetch("/Get?Func=Pan&Kind=1").body)) {
    // The camera reports hundredths of a degree with the opposite sign for pan: "deg:-1500"
    // becomes 15.
    if (key == "deg") rawPan_ = WholeNumber(-LeadingNumber(value) / 100);
  }
  for (const auto& [key, value] : ReplyLines(Fetch("/Get?Func=Tilt&Kind=1").body)) {
    if (key == "deg") rawTilt_ = WholeNumber(LeadingNumber(value) / 100);
    if (key == "setuptype") {
      // The mounting decides which half of the tilt range is reachable: type 0 gives 0..90, any
      // other -120..0. This has to follow ApplyModel, which would overwrite it.
      const bool upright = LeadingNumber(value) == 0;
      tiltMin_ = upright ? 0 : -120;
      tiltMax_ = upright ? 90 : 0;
    }
  }
}

// The picture is v * 100 wide and v * 75 high, so v * 50 and v * 37.5 are its centre. With an
// angle of 44 the centre is 2200, 1650; moving from 0, 0 to pan 10, tilt 10 clicks at 3200, 650.
// The tilt difference is reversed because y grows downwards. An unchanged position still sends a
// click, on the centre.
bool Panasonic::SendPosition(int32_t pan, int32_t tilt) {
  const double v = viewAngle_;
  const long long x = static_cast<long long>(std::trunc(v * 50)) + (static_cast<long long>(pan) - rawPan_) * 100;
  const long long y = static_cast<long long>(std::trunc(v * 37.5)) + (static_cast<long long>(rawTilt_) - tilt) * 100;
  return SendCommand("nphControlCamera?Width=" + Whole(v * 100) + "&Height=" + Whole(v * 75) +
                     "&Direction=Direct&NewPosition.x=" + std::to_string(x) + "&NewPosition.y=" + std::to_string(y));
}

std::optional<std::string> Panasonic::ZoomCommand(Zooms level) const {
  if (level == ZoomIn) return "Set?Func=Zoom&Kind=0&ZoomMode=4";
  if (level == ZoomOut) return "Set?Func=Zoom&Kind=0&ZoomMode=6";
  return std::nullopt;
}

std::optional<std::string> Panasonic::IrisCommand(::vorlane::ptz::Iris level) const {
  if (level == IrisOpen) return "nphControlCamera?Direction=Brighter";
  // Close restores the camera's default brightness; automatic darkens.
  if (level == IrisClose) return "nphControlCamera?Direction=DefaultBrightness";
  if (level == IrisAuto) return "nphControlCamera?Direction=Darker";
  return std::nullopt;
}

std::optional<std::string> Panasonic::FocusCommand(::vorlane::ptz::Focus level) const {
  if (level == FocusNear) return "Set?Func=Focus&Kind=0&FocusMode=4";
  if (level == FocusFar) return "Set?Func=Focus&Kind=0&FocusMode=6";
  if (level == FocusAuto) return "Set?Func=Focus&Kind=0&FocusMode=5";
  return std::nullopt;
}

}  // namespace vorlane::ptz
