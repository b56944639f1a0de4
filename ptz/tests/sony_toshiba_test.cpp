/*
 * Runs the Sony and Toshiba drivers against a scripted camera and compares the requests sent and
 * the pan and tilt left at the end. Sony asks what the camera supports, reads the position only if
 * pan and tilt are supported, and sends moves as hexadecimal commands. Toshiba packs both axes
 * into one number and skips a move to the steps it already holds. With both, a refused move leaves
 * the position as it was.
 */
#include <gtest/gtest.h>

#include "ptz/tests/fake_camera.h"

namespace vorlane::ptz::testing {
namespace {

const std::string kSysinfo = "/command/inquiry.cgi?inq=sysinfo";
const std::string kPosition = "/command/visca-inquiry.cgi?visca=81090612ff";
const std::string kPtzf = "/command/ptzf.cgi";
const std::string kHome = "GET /command/ptzf.cgi?visca=810106020A0A000000000F0E020CFF";

// The two inquiries are answered with success here; status changes only the reply to ptzf.cgi,
// which carries the moves and zooms.
std::vector<std::pair<std::string, HttpScript>> SonyCamera(const std::string& info, const std::string& position,
                                                           const std::string& status = "HTTP/1.1 204 No Content") {
  return {{kSysinfo, Ok(info)}, {kPosition, Ok(position)}, {kPtzf, Status(status)}};
}

const std::string kAll = "Model=X&PanTiltFunc=1&ZoomFunc=1";
const std::string kZero = "905000000000000000000000FF";

TEST(Sony, Table) {
  // Angles are sent as 14.4 units a degree, counted backwards, each hexadecimal digit in a byte of
  // its own. Pan 10 is -144, or FF70, sent as 0F0F0700; pan 180 is held to 170, which is -2448, or
  // F670. Tilt counts from -32.5, so that tilt is sent as zeros and tilt 0 is -468, or FE2C, as in
  // kHome. A position reply carries its digits after the leading 9050; one that is cut short or
  // holds a G is ignored as a whole, even if its pan digits are good.
  const DriverCase cases[] = {
      {"home, pan written as FF70, clamping", "VLPTZ.Sony", {},
       {{SonyCamera("PanTiltFunc=1&ZoomFunc=0", kZero), Connect(), true},
        {{}, MoveTo(0, 0), true},
        {{}, MoveTo(10, -32.5f), true},
        {{}, MoveTo(180, -32.5f), true}},
       {"GET " + kSysinfo, "GET " + kPosition, kHome,
        "GET /command/ptzf.cgi?visca=810106020A0A0F0F070000000000FF",
        "GET /command/ptzf.cgi?visca=810106020A0A0F06070000000000FF"},
       170, -32.5f, 19},
      {"position read from the reply", "VLPTZ.Sony", {},
       {{SonyCamera(kAll, "90500F0F070000000000FF"), Connect(), true}, {{}, MoveTo(10, -32.5f), true}},
       {"GET " + kSysinfo, "GET " + kPosition, "GET /command/ptzf.cgi?visca=810106020A0A0F0F070000000000FF"}, 10,
       -32.5f, 23},
      {"short or non-hexadecimal position replies keep the position", "VLPTZ.Sony", {},
       {{SonyCamera(kAll, "90500F0F0700000000"), Connect(), true},
        {SonyCamera(kAll, "90500F0F0700000G0000FF"), Connect(), true}},
       {"GET " + kSysinfo, "GET " + kPosition, "GET " + kSysinfo, "GET " + kPosition}, 0, -32.5f, 23},
      {"no pan support: no position query", "VLPTZ.Sony", {},
       {{SonyCamera("ZoomFunc=1", kZero), Connect(), true}, {{}, ZoomCall(ZoomIn), true}, {{}, ZoomCall(ZoomOut), true}},
       {"GET " + kSysinfo, "GET /command/ptzf.cgi?relative=1110", "GET /command/ptzf.cgi?relative=1010"}, 0, -32.5f,
       20},
      {"reset, and what is not supported", "VLPTZ.Sony", {{"Reset", PropertyValue::Boolean(true)}},
       {{SonyCamera("PanTiltFunc=0", kZero), Connect(), true},
        {{}, FocusCall(FocusNear), false},
        {{}, IrisCall(IrisOpen), false},
        {{}, Goto(0), false},
        {{}, Save(0), false}},
       {"GET " + kSysinfo, "GET /command/ptzf.cgi?visca=810106020A0A0000000000000000FF"}, 0, -32.5f, 16},
      {"SetPanTilt does nothing", "VLPTZ.Sony", {},
       {{SonyCamera(kAll, kZero), Connect(), true},
        {{}, [](PTZDevice& d, const Bytes&) { d.SetPanTilt(10, 10); return true; }, true}},
       {"GET " + kSysinfo, "GET " + kPosition}, 0, -32.5f, 23},
  };
  for (const auto& c : cases) RunCase(c);
}

TEST(Sony, OnlyTheExactStatusLineSucceeds) {
  const std::pair<const char*, bool> cases[] = {
      {"HTTP/1.1 204 No Content", true},
      {"HTTP/1.0 204 No Content", false},
      {"HTTP/1.1 200 OK", false},
      {"HTTP/1.1 204 NO CONTENT", false},
  };
  for (const auto& [status, success] : cases) {
    // The request goes out in each case, but pan becomes 10 only when the status line matches in
    // version, code and letter case; otherwise it stays 0.
    RunCase({status, "VLPTZ.Sony", {},
             {{SonyCamera(kAll, kZero, status), Connect(), true}, {{}, MoveTo(10, -32.5f), success}},
             {"GET " + kSysinfo, "GET " + kPosition, "GET /command/ptzf.cgi?visca=810106020A0A0F0F070000000000FF"},
             success ? 10.0f : 0.0f, -32.5f, 23});
  }
}

const std::string kToshibaProbe = "GET /getcurrentptpointapi.htm";

// Toshiba steps in degrees: pan step 3 is -56 and each step 1 / 0.1429 = 6.998 more; tilt step 3
// is +5 and each step 1 / 0.1852 = 5.400 lower.

TEST(Toshiba, Table) {
  const std::pair<std::string, HttpScript> move = {"/directmoveapi.cgi", Ok("ok")};
  // The connect reply 2820 is 11 * 256 + 4, and reading adds 3 to both parts: steps 14 and 7, so
  // pan is -56 + 11 * 6.998 = 20.98. MoveTo(0, 0) rounds to steps 11 and 4, which differ from
  // those held, so it is sent, also as 2820; the repeat sends nothing. One step right gives 12 *
  // 256 + 4 = 3076. After an empty reply the steps stay 0, below the lowest a move may use, hence
  // pan -56 - 3 * 6.998 = -76.99.
  const DriverCase cases[] = {
      {"steps from the connect reply, home, one step right", "VLPTZ.Toshiba", {},
       {{{{"/getcurrentptpointapi.htm", Ok("2820 rest")}, move}, Connect(), true},
        {{}, [](PTZDevice& d, const Bytes&) { return d.Pan() > 20.9f && d.Pan() < 21.0f; }, true},
        {{}, MoveTo(0, 0), true},
        {{}, MoveTo(0, 0), true},
        {{}, Move(DirectionRight), true},
        {{}, ZoomCall(ZoomIn), false},
        {{}, IrisCall(IrisOpen), false},
        {{}, FocusCall(FocusFar), false},
        {{}, Goto(0), false}},
       {kToshibaProbe, "GET /directmoveapi.cgi?cont_3=2820&ok=dummy.htm", "GET /directmoveapi.cgi?cont_3=3076&ok=dummy.htm"},
       6.9811f, -0.3996f, 3},  // steps 12 and 4
      {"an empty reply still connects", "VLPTZ.Toshiba", {},
       {{{{"/getcurrentptpointapi.htm", Ok("")}}, Connect(), true}}, {kToshibaProbe},
       -76.9937f, 21.1987f, 3},  // steps 0 and 0
      {"a refused move keeps the steps", "VLPTZ.Toshiba", {},
       {{{{"/getcurrentptpointapi.htm", Ok("2820")}, {"/directmoveapi.cgi", Status("HTTP/1.1 500 Oops")}},
         Connect(), true},
        {{}, MoveTo(0, 0), false}},
       {kToshibaProbe, "GET /directmoveapi.cgi?cont_3=2820&ok=dummy.htm"},
       20.9769f, -16.5983f, 3},  // steps 14 and 7
  };
  for (const auto& c : cases) RunCase(c);
}

}  // namespace
}  // namespace vorlane::ptz::testing
