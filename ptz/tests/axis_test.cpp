/*
 * Checks the Axis driver against a table of scripted conversations with a fake camera. Each row
 * gives the replies to play, the calls with their expected results, the exact requests and the
 * final pan, tilt and capabilities. The steps of a row share one driver and its stored position,
 * so their order matters. A step without scripts is answered by the one played earlier.
 */
#include <gtest/gtest.h>

#include "ptz/tests/fake_camera.h"

namespace vorlane::ptz::testing {
namespace {

const std::string kScript = "/axis-cgi/com/ptz.cgi";
// The request Connect sends when no "Port" is given; with "Port" 2, "camera=2" stands before the
// "&".
const std::string kProbe = "GET /axis-cgi/com/ptz.cgi?&query=position";

// Capabilities of 287 are 1 + 2 + 4 + 8 + 16 + 256, without the preset bit 32, in line with Goto
// and Save returning false.
TEST(Axis, Table) {
  // The tie row runs 2.5 to 2 and 3.5 to 4, then clamps 200 to 180. Moving to 180 again succeeds
  // without a request. Left wins with the default 5 degrees (175), up wins with 2 (tilt 6), and
  // MoveBoth(-5, -6) ends at 170, 0. An axis that does not change is left out of the request.
  const DriverCase cases[] = {
      {"pan only, no camera number", "VLPTZ.Axis", {},
       {{{{kScript, Ok("pan=0\ntilt=0\n")}}, Connect(), true}, {{}, MoveTo(10, 0), true}},
       {kProbe, "GET /axis-cgi/com/ptz.cgi?&pan=10"}, 10, 0, 287},
      {"tilt only on camera 2", "VLPTZ.Axis", {{"Port", PropertyValue::Long(2)}},
       {{{{kScript, Ok("pan=0\n")}}, Connect(), true}, {{}, MoveTo(0, -5), true}},
       {"GET /axis-cgi/com/ptz.cgi?camera=2&query=position", "GET /axis-cgi/com/ptz.cgi?camera=2&tilt=-5"}, 0, -5, 287},
      {"ties to even, clamping, no request when unchanged, both directions", "VLPTZ.Axis", {},
       {{{{kScript, Ok("ok\n")}}, Connect(), true},
        {{}, MoveTo(2.5f, 3.5f), true},
        {{}, MoveTo(200, 4), true},
        {{}, MoveTo(180, 4), true},
        {{}, Move(DirectionLeft | DirectionRight), true},
        {{}, Move(DirectionUp | DirectionDown, 2), true},
        {{}, MoveBoth(-5, -6), true}},
       {kProbe, "GET /axis-cgi/com/ptz.cgi?&pan=2&tilt=4", "GET /axis-cgi/com/ptz.cgi?&pan=180",
        "GET /axis-cgi/com/ptz.cgi?&pan=175", "GET /axis-cgi/com/ptz.cgi?&tilt=6",
        "GET /axis-cgi/com/ptz.cgi?&pan=170&tilt=0"},
       170, 0, 287},
      {"position reply: only lines a line feed ends", "VLPTZ.Axis", {},
       {{{{kScript, Ok("pan=10.5\r\ntilt=-3\nzoom=1")}}, Connect(), true}}, {kProbe}, 10, -3, 287},
      {"position reply: last line unread", "VLPTZ.Axis", {},
       {{{{kScript, Ok("Tilt=7\nPAN=12")}}, Connect(), true}}, {kProbe}, 0, 7, 287},
      {"reset at the stored position sends nothing", "VLPTZ.Axis", {{"Reset", PropertyValue::Boolean(true)}},
       {{{{kScript, Ok("no position\n")}}, Connect(), true}}, {kProbe}, 0, 0, 287},
      {"reset moves home", "VLPTZ.Axis", {{"Reset", PropertyValue::Boolean(true)}},
       {{{{kScript, Ok("pan=5\ntilt=-7\n")}}, Connect(), true}},
       {kProbe, "GET /axis-cgi/com/ptz.cgi?&pan=0&tilt=0"}, 0, 0, 287},
      {"zoom, iris and focus", "VLPTZ.Axis", {},
       {{{{kScript, Ok("x\n")}}, Connect(), true},
        {{}, ZoomCall(ZoomIn), true},
        {{}, ZoomCall(ZoomOut), true},
        {{}, IrisCall(IrisOpen), true},
        {{}, IrisCall(IrisClose), true},
        {{}, IrisCall(IrisAuto), true},
        {{}, FocusCall(FocusNear), true},
        {{}, FocusCall(FocusFar), true},
        {{}, FocusCall(FocusAuto), true},
        {{}, ZoomCall(3), false},
        {{}, Goto(0), false},
        {{}, Save(0), false}},
       {kProbe, "GET /axis-cgi/com/ptz.cgi?&rzoom=1000", "GET /axis-cgi/com/ptz.cgi?&rzoom=-1000",
        "GET /axis-cgi/com/ptz.cgi?&autoiris=off&riris=1000", "GET /axis-cgi/com/ptz.cgi?&autoiris=off&riris=-1000",
        "GET /axis-cgi/com/ptz.cgi?&autoiris=on", "GET /axis-cgi/com/ptz.cgi?&autofocus=off&rfocus=-1000",
        "GET /axis-cgi/com/ptz.cgi?&autofocus=off&rfocus=1000", "GET /axis-cgi/com/ptz.cgi?&autofocus=on"},
       0, 0, 287},
      {"an empty reply does not connect", "VLPTZ.Axis", {}, {{{{kScript, Ok("")}}, Connect(), false}}, {kProbe}, 0, 0, 287},
  };
  for (const auto& c : cases) RunCase(c);
}

}  // namespace
}  // namespace vorlane::ptz::testing
