#include "ptz/sony.h"

namespace vorlane::ptz {
namespace {

// Each of the four upper-case hexadecimal digits of the 16-bit two's complement after a "0".
std::string PositionDigits(int32_t value) {
  static const char kHex[] = "0123456789ABCDEF";
  const auto bits = static_cast<uint16_t>(value);
  std::string out;
  for (int shift = 12; shift >= 0; shift -= 4) {
    out += '0';
    out += kHex[(bits >> shift) & 0xF];
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The signed 16-bit number of the digits at 0-based positions first, first + 2, + 4, + 6.
std::optional<int16_t> SpacedHex(const std::string& text, size_t first) {
  uint16_t value = 0;
  for (size_t i = 0; i < 4; ++i) {
    const int digit = HexDigit(text[first + 2 * i]);
    if (digit < 0) return std::nullopt;
    value = static_cast<uint16_t>(value << 4 | digit);
  }
  return static_cast<int16_t>(value);
}

// True when the character after the first "name" is "1"; an absent name is no support.
bool Supports(const std::string& info, const std::string& name) {
  const size_t at = info.find(name);
  return at != std::string::npos && at + name.size() < info.size() && info[at + name.size()] == '1';
}

}  // namespace

Sony::Sony() : PTZDriverBase({-14.4, 0, 0}, {-14.4, 32.5, 0}) {}

bool Sony::SendCommand(const std::string& path) {
  lastReply_ = Fetch(path).statusLine;
  return lastReply_ == "HTTP/1.1 204 No Content";
}

void Sony::ProbeCamera() {
  const auto reply = Probe("/command/inquiry.cgi?inq=sysinfo");
  // A request that raised leaves the headers of an earlier reply: it does not connect.
  connected_ = reply && !Client().GetHeader("").empty();
  if (!connected_) return;
  capabilities_ = CapabilityFocus;
  if (Supports(reply->body, "PanTiltFunc=")) capabilities_ += CapabilityPan | CapabilityTilt;
  if (Supports(reply->body, "ZoomFunc=")) capabilities_ += CapabilityZoom;
  if (capabilities_ & CapabilityPan) ReadPosition(Fetch("/command/visca-inquiry.cgi?visca=81090612ff").body);
}

void Sony::ReadPosition(const std::string& reply) {
  // Digits at positions 6, 8, 10, 12 (pan) and 14, 16, 18, 20, counted from 1.
  if (reply.size() < 20) return;
  const auto pan = SpacedHex(reply, 5);
  const auto tilt = SpacedHex(reply, 13);
  if (!pan || !tilt) return;
  rawPan_ = *pan;
  rawTilt_ = *tilt;
}

bool Sony::SendPosition(int32_t pan, int32_t tilt) {
  return SendCommand("/command/ptzf.cgi?visca=810106020A0A" + PositionDigits(pan) + PositionDigits(tilt) + "FF");
}

std::optional<std::string> Sony::ZoomCommand(Zooms level) const {
  if (level == ZoomIn) return "/command/ptzf.cgi?relative=1110";
  if (level == ZoomOut) return "/command/ptzf.cgi?relative=1010";
  return std::nullopt;
}

}  // namespace vorlane::ptz
