/*
 * Checks rules that the six drivers share, whatever protocol they speak. Drivers() supplies the
 * replies that let each one connect, and ConnectDriver turns such a setup into a connected driver
 * with its own camera. The tests then compare results, positions and the number of requests with
 * the state right after connecting. A driver added to Drivers() is taken up by the loops here, but
 * the expected raw-unit values need their own row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ptz/tests/fake_camera.h"

namespace vorlane::ptz::testing {
namespace {

struct DriverSetup {
  std::string progId;
  // Replies that connect the driver and accept every command.
  std::vector<std::pair<std::string, HttpScript>> replies;
  // A call this driver refuses even while connected, without sending anything.
  Call unsupported;
};

std::vector<DriverSetup> Drivers() {
  // The Elmo entry uses slot 6 because its slots 0 to 5 are valid. Sony needs a second reply for
  // its position, since announcing pan and tilt makes it ask for one.
  return {
      {"VLPTZ.Axis", {{"/axis-cgi/com/ptz.cgi", Ok("pan=0\n")}}, Goto(0)},
      {"VLPTZ.Elmo", {{"/cgi-bin/ctrl", Ok("NG")}}, Goto(6)},
      {"VLPTZ.Elmo4", {{"/SRexec.cgi", Ok()}}, IrisCall(IrisOpen)},
      {"VLPTZ.Panasonic",
       {{"/Get", Ok("ModelName:BB-HCM381\r\n")}, {"/nphControlCamera", Ok()}, {"/Set", Ok()}},
       Goto(0)},
      {"VLPTZ.Sony",
       {{"/command/inquiry.cgi", Ok("PanTiltFunc=1,ZoomFunc=1")},
        {"/command/visca-inquiry.cgi", Ok("9050000000000000000000FF")},
        {"/command/ptzf.cgi", Status("HTTP/1.1 204 No Content")}},
       FocusCall(FocusNear)},
      {"VLPTZ.Toshiba", {{"/getcurrentptpointapi.htm", Ok("2820")}, {"/directmoveapi.cgi", Ok()}}, ZoomCall(ZoomIn)},
  };
}

struct Connected {
  // Declared before the device so that it is destroyed after it.
  FakeCamera camera;
  std::unique_ptr<PTZDevice> device;
  // Differs between drivers, as some ask several questions while connecting; tests for silence
  // compare with this count instead of a fixed number.
  size_t probeRequests = 0;
};

// Connects the driver to a fresh camera; the Elmo probe's "NG" is replaced by "OK" afterwards.
std::unique_ptr<Connected> ConnectDriver(const DriverSetup& driver) {
  auto connected = std::make_unique<Connected>();
  connected->device = MakeDriver(driver.progId);
  for (const auto& [path, script] : driver.replies) connected->camera.Play(path, script);
  EXPECT_TRUE(connected->device->Connect(OptionsFor(connected->camera.Address()))) << driver.progId;
  // Elmo connects on "NG" but its commands succeed on "OK", so the swap has to come after Connect
  // and before the first command.
  if (driver.progId == "VLPTZ.Elmo") connected->camera.Play("/cgi-bin/ctrl", Ok("OK"));
  connected->probeRequests = connected->camera.Requests().size();
  return connected;
}

TEST(CommonRules, DisconnectedDriversSendNothing) {
  for (const auto& driver : Drivers()) {
    SCOPED_TRACE(driver.progId);
    auto c = ConnectDriver(driver);
    // Read before Disconnect, because the last known position must stay readable afterwards and
    // SetPanTilt must no longer change it.
    const float pan = c->device->Pan();
    const float tilt = c->device->Tilt();
    c->device->Disconnect();
    EXPECT_FALSE(c->device->Connected());
    auto& d = *c->device;
    EXPECT_FALSE(d.Move(DirectionRight));
    EXPECT_FALSE(d.MoveTo(1, 1));
    EXPECT_FALSE(d.MoveBoth(1, 1));
    EXPECT_FALSE(d.Zoom(ZoomIn));
    EXPECT_FALSE(d.Iris(IrisOpen));
    EXPECT_FALSE(d.Focus(FocusFar));
    EXPECT_FALSE(d.PresetGoto(0));
    EXPECT_FALSE(d.PresetSave(0));
    d.SetPanTilt(3, -3);
    EXPECT_EQ(d.Pan(), pan);
    EXPECT_EQ(d.Tilt(), tilt);
    EXPECT_EQ(c->camera.Requests().size(), c->probeRequests);
  }
}

TEST(CommonRules, LeftWinsOverRightAndUpOverDown) {
  // As bits, 4 | 8 = 12 acts as 4, 1 | 2 = 3 acts as 1, and all four, 15, act as 5 (up and left).
  const std::pair<int, int> cases[] = {
      {DirectionLeft | DirectionRight, DirectionLeft},
      {DirectionUp | DirectionDown, DirectionUp},
      {DirectionUp | DirectionDown | DirectionLeft | DirectionRight, DirectionUpLeft},
  };
  for (const auto& driver : Drivers()) {
    for (const auto& [both, single] : cases) {
      SCOPED_TRACE(driver.progId + " " + std::to_string(both));
      // Two separate cameras and drivers, since a move changes the stored position and would alter
      // what a second move on the same driver sends.
      auto a = ConnectDriver(driver);
      auto b = ConnectDriver(driver);
      EXPECT_EQ(a->device->Move(static_cast<Directions>(both), 10), b->device->Move(static_cast<Directions>(single), 10));
      EXPECT_EQ(a->device->Pan(), b->device->Pan());
      EXPECT_EQ(a->device->Tilt(), b->device->Tilt());
      const auto seenA = a->camera.Requests();
      const auto seenB = b->camera.Requests();
      // Stops here on a mismatch, because the loop below indexes both lists by the first one's
      // size.
      ASSERT_EQ(seenA.size(), seenB.size());
      // The body is compared too, as Elmo4 carries its command in a POST body and its target is
      // the same for each command.
      for (size_t i = 0; i < seenA.size(); ++i) EXPECT_EQ(seenA[i].target + seenA[i].body, seenB[i].target + seenB[i].body);
    }
  }
}

TEST(CommonRules, UnsupportedAndNonFiniteCallsSendNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Call calls[] = {
      MoveTo(nan, 0),  MoveTo(0, nan),       MoveTo(inf, 0),       MoveTo(0, -inf),     MoveBoth(nan, 0),
      MoveBoth(0, inf), Move(DirectionLeft, nan), Move(DirectionUp, inf), Move(DirectionDown, -inf),
      IrisCall(9),     FocusCall(-1),       Goto(-1),             Save(100),
  };
  for (const auto& driver : Drivers()) {
    SCOPED_TRACE(driver.progId);
    auto c = ConnectDriver(driver);
    const float pan = c->device->Pan();
    const float tilt = c->device->Tilt();
    // Call takes options for the sake of Connect; the calls used here ignore them.
    const Bytes none;
    EXPECT_FALSE(driver.unsupported(*c->device, none));
    for (const auto& call : calls) EXPECT_FALSE(call(*c->device, none));
    c->device->SetPanTilt(nan, inf);
    EXPECT_EQ(c->device->Pan(), pan);
    EXPECT_EQ(c->device->Tilt(), tilt);
    EXPECT_EQ(c->camera.Requests().size(), c->probeRequests);
  }
}

TEST(CommonRules, HugeFiniteAnglesClampToTheRange) {
  for (const auto& driver : Drivers()) {
    SCOPED_TRACE(driver.progId);
    auto c = ConnectDriver(driver);
    auto& d = *c->device;
    const float big = std::numeric_limits<float>::max();
    // Drives both axes to an end of their range, so the further moves in the same directions below
    // must change nothing.
    EXPECT_TRUE(d.MoveTo(big, -big));
    const float pan = d.Pan();
    const float tilt = d.Tilt();
    EXPECT_TRUE(std::isfinite(pan) && std::isfinite(tilt));
    // The results are not checked because drivers differ: with the position unchanged, Axis
    // reports success and Elmo4 failure.
    d.Move(DirectionRight, big);
    d.MoveBoth(big, -big);
    EXPECT_EQ(d.Pan(), pan);
    EXPECT_EQ(d.Tilt(), tilt);
    // Sony ignores SetPanTilt, so only finite values can be asked of each driver here.
    d.SetPanTilt(-big, big);
    EXPECT_TRUE(std::isfinite(d.Pan()) && std::isfinite(d.Tilt()));
  }
}

TEST(CommonRules, SetPanTiltStoresClampedRawUnits) {
  struct Case {
    const char* progId;
    float pan, tilt;
    float wantPan, wantTilt;
  };
  // Axis rounds 2.5 to 2 and clamps 300 to 180. For Elmo, 0 degrees is raw 8712, and 8712 / 58.08
  // - 150 leads back to 0. Sony has no row because it stores nothing here.
  const Case cases[] = {
      {"VLPTZ.Axis", 2.5f, 300, 2, 180},
      {"VLPTZ.Elmo", 0, -100, static_cast<float>(8712 / 58.08 - 150), -90},
      {"VLPTZ.Elmo4", 500, 16, 175, 16},
      {"VLPTZ.Panasonic", -300, 12.5f, -175, 12},
      {"VLPTZ.Toshiba", 0, 0, -0.0168f, -0.3996f},  // steps 11 and 4
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.progId);
    for (const auto& driver : Drivers()) {
      if (driver.progId != test.progId) continue;
      auto c = ConnectDriver(driver);
      c->device->SetPanTilt(test.pan, test.tilt);
      EXPECT_NEAR(c->device->Pan(), test.wantPan, 1e-3);
      EXPECT_NEAR(c->device->Tilt(), test.wantTilt, 1e-3);
      EXPECT_EQ(c->camera.Requests().size(), c->probeRequests);
    }
  }
}

}  // namespace
}  // namespace vorlane::ptz::testing
