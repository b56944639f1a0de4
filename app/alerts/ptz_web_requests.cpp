// The "/ptz/" web requests of the camera control and the degree scale picture of its page.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/alerts/app_ptz_controller.h"
#include "app/common/number_parameter.h"
#include "app/settings/settings.h"
#include "imaging/gif.h"
#include "platform/errors.h"

namespace vorlane {
namespace {

// The largest picture side a client may ask for.
constexpr int32_t kLargestScaleSize = 4096;
// "Keep the camera's current value" in a "to" move.
constexpr double kCurrentPosition = 9000;

struct NamedMove {
  const char* name;
  int32_t direction;
};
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

std::string ParameterOr(const PTZRequest& request, std::string_view name, std::string_view absent) {
  if (request.parameter) {
    if (std::optional<std::string> value = request.parameter(name)) return *value;
  }
  return std::string(absent);
}

int32_t WholeParameter(const PTZRequest& request, std::string_view name, std::string_view absent) {
  return RoundedInRange(DecimalParameter(ParameterOr(request, name, absent)), std::numeric_limits<int32_t>::min(),
                        std::numeric_limits<int32_t>::max());
}

// (size - 1) / 8 * i rounded to a whole number, ties to even.
int32_t TickPlace(int32_t size, int32_t i) { return static_cast<int32_t>(std::nearbyint((size - 1) / 8.0 * i)); }

}  // namespace

Bytes MakeScaleGif(int32_t size, int32_t orientation) {
  constexpr uint8_t kBlack = 0;
  constexpr uint8_t kWhite = 4;
  static constexpr std::array<uint32_t, 6> kPalette{0x000000, 0x404040, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x0000FF};
  const bool vertical = orientation != 0;
  GifImage image = vertical ? GifImage(17, size, kWhite) : GifImage(size, 12, kWhite);
  // The labels first: one outside the picture raises before anything else is drawn.
  for (int32_t i = 0; i <= 8; i += 2) {
    const int32_t c = TickPlace(size, i);
    if (vertical) {
      if (i == 0 || i == 8) {
        const int32_t y = i == 0 ? c + 2 : c - 2;
        DrawDigit(image, "1", 8, y, kBlack);
        DrawDigit(image, "8", 11, y, kBlack);
        DrawDigit(image, "0", 15, y, kBlack);
      } else if (i == 2 || i == 6) {
        DrawDigit(image, "9", 10, c, kBlack);
        DrawDigit(image, "0", 14, c, kBlack);
      } else {
        DrawDigit(image, "0", 11, c, kBlack);
      }
    } else {
      if (i == 0) {
        DrawDigit(image, "1", c + 1, 9, kBlack);
        DrawDigit(image, "8", c + 4, 9, kBlack);
        DrawDigit(image, "0", c + 8, 9, kBlack);
      } else if (i == 8) {
        DrawDigit(image, "1", c - 8, 9, kBlack);
        DrawDigit(image, "8", c - 5, 9, kBlack);
        DrawDigit(image, "0", c - 1, 9, kBlack);
      } else if (i == 2 || i == 6) {
        DrawDigit(image, "9", c - 2, 9, kBlack);
        DrawDigit(image, "0", c + 2, 9, kBlack);
      } else {
        DrawDigit(image, "0", c, 9, kBlack);
      }
    }
  }
  const int32_t length = vertical ? image.height : image.width;
  for (int32_t along = 0; along < length; ++along) {
    if (vertical) {
      image.At(0, along) = kBlack;
    } else {
      image.At(along, 0) = kBlack;
    }
  }
  for (int32_t i = 0; i <= 8; ++i) {
    const int32_t c = TickPlace(size, i);
    if (c < 0 || c >= length) continue;
    const int32_t tick = i % 2 == 0 ? 6 : 3;
    for (int32_t d = 1; d <= tick; ++d) {
      if (vertical) {
        image.At(d, c) = kBlack;
      } else {
        image.At(c, d) = kBlack;
      }
    }
  }
  return EncodeGif(image, kPalette);
}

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
    const int32_t flip = settings_.DeviceFlip;
    if (flip == 1 || flip == 3) pan = -pan;
    if (flip == 2 || flip == 3) tilt = -tilt;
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
  const std::string part = request.resource.size() > 4 ? request.resource.substr(4) : std::string();
  PTZReply reply;
  if (part == "/") {
    reply.status = 301;
    reply.location = "index.htm";
    if (!request.parameterString.empty()) reply.location += "?" + request.parameterString;
  } else if (part == "/control.htm") {
    reply.contentType = "text/plain";
    reply.body = ToBytes(ControlText(request));
  } else if (part == "/gradiant.gif") {
    const int32_t size = std::min(WholeParameter(request, "size", "200"), kLargestScaleSize);
    const int32_t orientation = WholeParameter(request, "orientation", "5");
    reply.contentType = "image/gif";
    reply.body = MakeScaleGif(size, orientation);
  } else {
    reply.status = 404;
    reply.location = "/ptz" + part;
  }
  return reply;
}

}  // namespace vorlane
