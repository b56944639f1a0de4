// The "/ptz/" web requests of the camera control.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/alerts/app_ptz_controller.h"
#include "app/alerts/ptz_scale_gif.h"
#include "app/common/number_parameter.h"
#include "app/settings/settings.h"
#include "app/alerts/ptz_scale_gif.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

// "Keep the camera's current value" in a "to" move.
constexpr double kCurrentPosition = 9000;

struct NamedMove {
  const char* name;
  int32_t direction;
};
// The directions are sums of up 1, down 2, left 4 and right 8: "upright" is 1 + 8 = 9.
constexpr std::array<NamedMove, 8> kMoves{{{"up", 1},
                                           {"upleft", 5},
                                           {"upright", 9},
                                           {"down", 2},
                                           {"downleft", 6},
                                           {"downright", 10},
                                           {"left", 4},
                                           {"right", 8}}};

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return text;
}

// The fallback is for an absent parameter; one that is present but empty is returned empty.
std::string ParameterOr(const PTZRequest& request, std::string_view name, std::string_view absent) {
  if (request.parameter) {
    if (std::optional<std::string> value = request.parameter(name)) return *value;
  }
  return std::string(absent);
}

}  // namespace

// Handles the move and then the zoom, so one request may ask for both. An unknown move or zoom is
// ignored and still answers "OK".
std::string AppPTZController::ControlText(const PTZRequest& request) {
  if (!Connected()) return "Not connected";
  const std::string move = LowerAscii(ParameterOr(request, "move", ""));
  const auto named = std::find_if(kMoves.begin(), kMoves.end(), [&](const NamedMove& m) { return move == m.name; });
  if (named != kMoves.end()) {
    Move(named->direction, static_cast<float>(DecimalParameter(ParameterOr(request, "angle", "5"))));
  } else if (move == "home") {
    Home();
  } else if (move == "to") {
    double pan = DecimalParameter(ParameterOr(request, "pan", "9000"));
    double tilt = DecimalParameter(ParameterOr(request, "tilt", "9000"));
    // A flip of 1 mirrors pan, 2 tilt and 3 both: with 1, a pan of 30 reaches the driver as -30.
    const int32_t flip = settings_.DeviceFlip;
    if (flip == 1 || flip == 3) pan = -pan;
    if (flip == 2 || flip == 3) tilt = -tilt;
    // The flip may have turned the 9000 marker into -9000, hence the absolute value. This must
    // come after the flip, because a position read from the driver goes back to it unmirrored.
    if (std::abs(pan) == kCurrentPosition) pan = driver_->Pan();
    if (std::abs(tilt) == kCurrentPosition) tilt = driver_->Tilt();
    driver_->MoveTo(static_cast<float>(pan), static_cast<float>(tilt));
  }
  const std::string zoom = LowerAscii(ParameterOr(request, "zoom", ""));
  if (zoom == "in") {
    Zoom(1);
  } else if (zoom == "out") {
    Zoom(2);
  }
  return "OK";
}

PTZReply AppPTZController::Process(const PTZRequest& request) {
  // Drops the four characters of "/ptz", so "/ptz/control.htm" gives "/control.htm". A shorter
  // resource gives an empty part and ends in the 404 branch.
  const std::string part = request.resource.size() > 4 ? request.resource.substr(4) : std::string();
  PTZReply reply;
  if (part == "/") {
    reply.status = 301;
    reply.location = "index.htm";
    // The query goes along, so that the parameters survive the redirect.
    if (!request.parameterString.empty()) reply.location += "?" + request.parameterString;
  } else if (part == "/control.htm") {
    reply.contentType = "text/plain";
    reply.body = ToBytes(ControlText(request));
  } else if (part == "/gradiant.gif") {
    reply.contentType = "image/gif";
    // The defaults give a vertical scale 200 pixels tall, as an orientation other than 0 means
    // vertical.
    reply.body = ScaleGifForRequest(ParameterOr(request, "size", "200"), ParameterOr(request, "orientation", "5"));
  } else {
    reply.status = 404;
    reply.location = "/ptz" + part;
  }
  return reply;
}

}  // namespace vorlane
