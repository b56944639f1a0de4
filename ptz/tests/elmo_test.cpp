/*
 * Checks the two Elmo drivers, which share little but the name. VLPTZ.Elmo sends GET requests and
 * judges a command by the reply text, while VLPTZ.Elmo4 posts command lines to a single path. A
 * table covers moves, presets and refused calls. A separate test then builds a long zoom sequence
 * in a loop to reach the end stop.
 */
#include <gtest/gtest.h>

#include "ptz/tests/fake_camera.h"

namespace vorlane::ptz::testing {
namespace {

// The probe reply that connects VLPTZ.Elmo; "ng" and "OK" do not.
const std::pair<std::string, HttpScript> kNG = {"/cgi-bin/ctrl", Ok("NG")};
const std::pair<std::string, HttpScript> kCtrlOK = {"/cgi-bin/ctrl", Ok("OK")};
// An empty body is enough for VLPTZ.Elmo4, both for the probe and for commands.
const std::pair<std::string, HttpScript> kSrexec = {"/SRexec.cgi", Ok("")};

// Slots count from 0 but are sent from 1, so Goto(5) sends "prst=6". Capabilities of 319 are
// Axis's 287 plus the preset bit 32; 39 is pan, tilt, zoom and preset (1 + 2 + 4 + 32).
TEST(Elmo, Table) {
  // For Elmo, pan 0 is (0 + 150) * 58.08 = 8712 and tilt 0 is 30 * 57.6 = 1728, counted down from
  // the top. In the reset row the reset is answered "NG" too: Connect still returns true and the
  // position stays -150, 30. For Elmo4, pan 0 is 175 * 53 = 9275 and tilt 0 is 16 * 52 = 832; one
  // degree up gives 780.
  const DriverCase cases[] = {
      {"home and clamping", "VLPTZ.Elmo", {},
       {{{kNG}, Connect(), true}, {{kCtrlOK}, MoveTo(0, 0), true}, {{}, MoveTo(200, 50), true}},
       {"GET /cgi-bin/ctrl", "GET /cgi-bin/ctrl?pana=8712&tlta=1728", "GET /cgi-bin/ctrl?pana=17424&tlta=0"},
       150, 30, 319},
      {"reset", "VLPTZ.Elmo", {{"Reset", PropertyValue::Boolean(true)}},
       {{{kNG}, Connect(), true}}, {"GET /cgi-bin/ctrl", "GET /cgi-bin/ctrl?pana=8714&tlta=1722"}, -150, 30, 319},
      {"a reply with a line break fails and keeps the position", "VLPTZ.Elmo", {},
       {{{kNG}, Connect(), true}, {{{"/cgi-bin/ctrl", Ok("OK\r\n")}}, MoveTo(0, 0), false}},
       {"GET /cgi-bin/ctrl", "GET /cgi-bin/ctrl?pana=8712&tlta=1728"}, -150, 30, 319},
      {"lower-case ng does not connect", "VLPTZ.Elmo", {}, {{{{"/cgi-bin/ctrl", Ok("ng")}}, Connect(), false}},
       {"GET /cgi-bin/ctrl"}, -150, 30, 319},
      {"OK does not connect", "VLPTZ.Elmo", {}, {{{{"/cgi-bin/ctrl", Ok("OK")}}, Connect(), false}},
       {"GET /cgi-bin/ctrl"}, -150, 30, 319},
      {"presets and fixed commands", "VLPTZ.Elmo", {},
       {{{kNG}, Connect(), true},
        {{kCtrlOK, {"/cgi-bin/pmem", Ok("OK")}}, Goto(5), true},
        {{}, Goto(6), false},
        {{}, Goto(-1), false},
        {{}, Save(0), true},
        {{}, ZoomCall(ZoomIn), true},
        {{}, ZoomCall(ZoomOut), true},
        {{}, IrisCall(IrisOpen), true},
        {{}, IrisCall(IrisClose), true},
        {{}, IrisCall(IrisAuto), true},
        {{}, FocusCall(FocusNear), true},
        {{}, FocusCall(FocusFar), true},
        {{}, FocusCall(FocusAuto), true}},
       {"GET /cgi-bin/ctrl", "GET /cgi-bin/ctrl?prst=6", "GET /cgi-bin/pmem?1", "GET /cgi-bin/ctrl?zoom=0",
        "GET /cgi-bin/ctrl?zoom=3", "GET /cgi-bin/ctrl?iris=3", "GET /cgi-bin/ctrl?iris=1", "GET /cgi-bin/ctrl?iris=4",
        "GET /cgi-bin/ctrl?fcus=0", "GET /cgi-bin/ctrl?fcus=3", "GET /cgi-bin/ctrl?fcus=4"},
       -150, 30, 319},
      {"400: two posts, then nothing for the same position", "VLPTZ.Elmo4", {},
       {{{kSrexec}, Connect(), true}, {{}, MoveTo(0, 0), true}, {{}, MoveTo(0, 0), false}, {{}, Move(DirectionUp, 1), true}},
       {"GET /SRexec.cgi", "POST /SRexec.cgi /bin/ptz 1 a p 9275", "POST /SRexec.cgi /bin/ptz 1 a t 832",
        "POST /SRexec.cgi /bin/ptz 1 a t 780"},
       0, 1, 39},
      {"400: presets, no iris or focus", "VLPTZ.Elmo4", {},
       {{{kSrexec}, Connect(), true},
        {{}, Goto(15), true},
        {{}, Save(0), true},
        {{}, Goto(16), false},
        {{}, IrisCall(IrisOpen), false},
        {{}, FocusCall(FocusAuto), false}},
       {"GET /SRexec.cgi", "POST /SRexec.cgi /bin/ptz 1 p 16", "POST /SRexec.cgi /bin/ptz 1 p m 1"}, -175, 16, 39},
      {"400: a refused pan request ends a two-axis move", "VLPTZ.Elmo4", {},
       {{{{"/SRexec.cgi", Status("HTTP/1.1 401 Unauthorized")}}, Connect(), true}, {{}, MoveTo(0, 0), false}},
       {"GET /SRexec.cgi", "POST /SRexec.cgi /bin/ptz 1 a p 9275"}, -175, 16, 39},
  };
  for (const auto& c : cases) RunCase(c);
}

TEST(Elmo, ZoomOf400StopsAtItsEnd) {
  DriverCase c{"zoom", "VLPTZ.Elmo4", {}, {{{kSrexec}, Connect(), true}}, {"GET /SRexec.cgi"}, -175, 16, 39};
  // Ten zoom steps of 127, from 191 to 1334; each adds a call and the request expected for it.
  for (int z = 191; z <= 1334; z += 127) {
    c.steps.push_back({{}, ZoomCall(ZoomIn), true});
    c.requests.push_back("POST /SRexec.cgi /bin/ptz 1 z l " + std::to_string(z));
  }
  // Makes sure the loop ended exactly on the limit, on which the steps below depend.
  ASSERT_EQ(c.requests.back(), "POST /SRexec.cgi /bin/ptz 1 z l 1334");
  // At the end stop a further zoom in, like the unknown level 5 after it, returns true but adds no
  // request.
  c.steps.push_back({{}, ZoomCall(ZoomIn), true});
  c.steps.push_back({{}, ZoomCall(5), true});
  c.steps.push_back({{}, ZoomCall(ZoomOut), true});
  // 1334 - 127 = 1207 shows that the two calls before left the stored zoom alone.
  c.requests.push_back("POST /SRexec.cgi /bin/ptz 1 z l 1207");
  RunCase(c);
}

}  // namespace
}  // namespace vorlane::ptz::testing
