/*
 * Drives Toshiba cameras in whole steps, with pan and tilt packed into one number. ProbeCamera
 * takes over the steps the camera reports, and SendPosition compares a wanted position with the
 * held steps, so that a move to the same place succeeds without a request.
 */
#include "ptz/toshiba.h"

#include "ptz/reply_numbers.h"

namespace vorlane::ptz {

// Each axis is scale, offset and first step: 0 degrees is pan 56 * 0.1429 + 3 = 11.0 and tilt -5 *
// -0.1852 + 3 = 3.9, so steps 11 and 4.
Toshiba::Toshiba() : PTZDriverBase({0.1429, 56, 3}, {-0.1852, -5, 3}) {}

bool Toshiba::SendCommand(const std::string& path) { return Fetch(path).ok; }

void Toshiba::ProbeCamera() {
  const auto reply = Probe("/getcurrentptpointapi.htm");
  if (reply && !reply->body.empty()) {
    // Only the first word counts: "2820 rest" is 0x0B04, so pan becomes 11 + 3 = 14 and tilt 4 + 3
    // = 7. A missing or empty reply leaves both steps as they were.
    const std::string firstWord = reply->body.substr(0, reply->body.find(' '));
    const int32_t v = WholeNumber(LeadingNumber(firstWord));
    rawPan_ = ((v & 0xFF00) >> 8) + 3;
    rawTilt_ = (v & 0xFF) + 3;
  }
  connected_ = true;
}

bool Toshiba::SendPosition(int32_t pan, int32_t tilt) {
  if (pan == rawPan_ && tilt == rawTilt_) return true;
  return SendCommand("/directmoveapi.cgi?cont_3=" + std::to_string(pan * 256 + tilt) + "&ok=dummy.htm");
}

}  // namespace vorlane::ptz
