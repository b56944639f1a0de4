/*
 * Drives AppPTZController through connections, moves, presets, the tour and web requests with a
 * recording device in place of a camera. The fixture's factory and the device write to one shared
 * call list, which the tests compare in order, along with the entries of PTZ.log and the
 * FramesToSkip of the engine state. A test changes settings_ or script_, lets the controller
 * connect, forgets what the connection produced and then makes the call it is about. The last test
 * decodes the scale GIF and checks its pixels.
 */
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/alerts/app_ptz_controller.h"
#include "app/alerts/ptz_scale_gif.h"
#include "app/alerts/tests/ptz_fakes.h"
#include "app/settings/settings.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "platform/core/errors.h"

namespace vorlane::testing {
namespace {

using Calls = std::vector<std::string>;

// controller_ is declared last, so it is destroyed before the settings, call list, engine and
// capture it works with.
class PTZControllerTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    DebugLogging = true;
    settings_.PTZEnabled = true;
    settings_.PTZDriver = "VLPTZ.Test";
    settings_.PTZSettings = ToBytes("opts");
    settings_.PTZSettleDelay = 7;
    capture_.SetPicture(640, 480);
    controller_.AttachEngine(engine_, capture_);
  }
  void TearDown() override {
    DebugLogging = false;
    ProgramFolderTest::TearDown();
  }

  // The device gets a copy of script_, so a changed script takes effect only with the next
  // connection.
  std::unique_ptr<ptz::PTZDevice> Create(std::string_view progId) {
    calls_.push_back("Create(" + std::string(progId) + ")");
    return std::make_unique<RecordingPTZDevice>(calls_, script_);
  }

  // Connects and forgets what the connection sent and logged.
  void Connected() {
    // Connecting also sends the camera home and starts a settle period, hence the resets below. A
    // failed assertion here leaves only this helper, not the calling test.
    controller_.CheckController();
    ASSERT_TRUE(controller_.Connected());
    calls_.clear();
    engine_.state.FramesToSkip = 0;
    ::remove((folder_ + "PTZ.log").c_str());
  }

  // The PTZ.log entries without their dates.
  std::vector<std::string> LogLines() const {
    // A missing log gives an empty list. Each line loses its CR and everything up to the first
    // tab.
    std::vector<std::string> lines;
    if (!FileExists(folder_ + "PTZ.log")) return lines;
    std::istringstream text(ReadText("PTZ.log"));
    for (std::string line; std::getline(text, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t tab = line.find('\t');
      lines.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
    }
    return lines;
  }

  Settings settings_;
  Calls calls_;
  RecordingPTZDevice::Script script_;
  TimersOnlyEngine engine_;
  FakeFrameCapture capture_;
  AppPTZController controller_{settings_, [this](std::string_view id) { return Create(id); }};
};

TEST_F(PTZControllerTest, ConnectsOnceAndSendsTheCameraHome) {
  settings_.PTZHomePan = 2.5;
  controller_.CheckController();
  EXPECT_TRUE(controller_.Connected());
  EXPECT_EQ(calls_, (Calls{"Create(VLPTZ.Test)", "Connect(opts)", "MoveTo(2.5,0)"}));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"Connected to VLPTZ.Test", "Moving to software home (2.5, 0)", "Moved"}));
  EXPECT_EQ(engine_.state.FramesToSkip, 7);
  EXPECT_EQ(ReadText("PTZ.log").find("opts"), std::string::npos);

  // The same driver (any case) and options: no new connection and no new home move.
  calls_.clear();
  settings_.PTZDriver = "vlptz.test";
  controller_.CheckController();
  EXPECT_TRUE(calls_.empty());

  // Other options reconnect.
  settings_.PTZSettings = ToBytes("other");
  controller_.CheckController();
  // The old device is disconnected before the new one is created, and the driver name is passed on
  // as the settings now spell it.
  EXPECT_EQ(calls_, (Calls{"Disconnect", "Create(vlptz.test)", "Connect(other)", "MoveTo(2.5,0)"}));

  calls_.clear();
  settings_.PTZEnabled = false;
  controller_.CheckController();
  EXPECT_EQ(calls_, (Calls{"Disconnect"}));
  EXPECT_FALSE(controller_.Connected());
}

// A driver can refuse by raising or by returning false, and both must end alike: StartController
// returns false and no home move is sent. The failed attempt must not count as done, so each round
// shows a new Create.
TEST_F(PTZControllerTest, AFailedConnectIsTriedAgainOnTheNextCall) {
  for (bool raises : {true, false}) {
    SCOPED_TRACE(raises ? "Connect raises" : "Connect returns false");
    calls_.clear();
    script_.connectRaises = raises;
    script_.connectResult = false;
    EXPECT_FALSE(controller_.StartController());
    EXPECT_FALSE(controller_.Connected());
    EXPECT_EQ(calls_, (Calls{"Create(VLPTZ.Test)", "Connect(opts)"}));
    EXPECT_EQ(LogLines().back(), "Failed connection to VLPTZ.Test");
  }
  script_ = {};
  calls_.clear();
  EXPECT_TRUE(controller_.StartController());
  EXPECT_EQ(calls_, (Calls{"Create(VLPTZ.Test)", "Connect(opts)", "MoveTo(0,0)"}));
}

// Going from "opts" to a failing "bad" and back must connect anew. If the controller still took
// "opts" for its current connection, it would see no change and stay without a camera.
TEST_F(PTZControllerTest, AReturnToTheFormerCameraAfterAFailedSwitchConnectsAgain) {
  Connected();
  settings_.PTZSettings = ToBytes("bad");
  script_.connectResult = false;
  EXPECT_FALSE(controller_.StartController());
  settings_.PTZSettings = ToBytes("opts");
  script_ = {};
  EXPECT_TRUE(controller_.StartController());
  EXPECT_TRUE(controller_.Connected());
}

TEST_F(PTZControllerTest, WithoutADriverEveryMemberDoesNothing) {
  settings_.PTZPresets = {{"One", 1, 1, true, 5}};
  controller_.Home();
  controller_.Move(1, 5);
  controller_.GotoPreset(1);
  controller_.NextPreset();
  controller_.SaveRealPreset(1);
  controller_.MoveFromCentre(10, 10);
  controller_.Zoom(1);
  EXPECT_FALSE(controller_.Connected());
  EXPECT_EQ(controller_.Capabilities(), 0);
  EXPECT_EQ(controller_.Pan(), 0);
  EXPECT_EQ(controller_.Tilt(), 0);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(engine_.state.FramesToSkip, 0);
}

// One call on a connected controller and what it should leave behind. flip goes into DeviceFlip; a
// width of 0 stands for a capture without a picture, and any other width gets a height of three
// quarters of it.
struct CallCase {
  const char* name;
  RecordingPTZDevice::Script script;
  int32_t flip;
  int32_t width;
  std::function<void(AppPTZController&)> call;
  Calls driverCalls;
  std::vector<std::string> log;
  int16_t framesToSkip;
};

TEST_F(PTZControllerTest, CallsBecomeDriverCalls) {
  // Six slots are numbered 0 to 5, with home in slot 0. Preset 5 therefore goes to the hardware,
  // while preset 6 falls back to MoveTo with its stored position. SaveRealPreset counts from 1, so
  // 1 saves slot 0 and 7 is past the end.
  const RecordingPTZDevice::Script sixSlots{.slotCount = 6};
  // The device records the call and then raises; the controller has to absorb the error and still
  // log and settle as after a successful move.
  const RecordingPTZDevice::Script raising{.callsRaise = true};
  // Directions are bits: up is 1 and up-left 5, so flipping both ways turns 5 into 10, while
  // mirroring alone leaves 1 as it is. In a 640 by 480 picture the offset 64, -48 is a tenth of
  // each side and becomes MoveBoth(4,3); mirroring changes the sign of the first number. Without a
  // picture there is no size to scale by, so no driver call follows, though log and settle period
  // stay the same.
  const std::vector<CallCase> cases{
      {"hardware home", sixSlots, 0, 640, [](auto& c) { c.Home(); }, {"PresetGoto(0)", "SetPanTilt(10,-5)"},
       {"Moving to hardware home (10, -5)"}, 7},
      {"preset 5 of 6 slots", sixSlots, 0, 640, [](auto& c) { c.GotoPreset(5); }, {"PresetGoto(5)", "SetPanTilt(50,5)"},
       {"Moving to hardware preset 5 (50, 5)", "Moved"}, 7},
      {"preset 6 of 6 slots", sixSlots, 0, 640, [](auto& c) { c.GotoPreset(6); }, {"MoveTo(60,6)"},
       {"Moving to software preset 6 (60, 6)", "Moved"}, 7},
      {"preset 0 is home", {}, 0, 640, [](auto& c) { c.GotoPreset(0); }, {"MoveTo(10,-5)"},
       {"Moving to software home (10, -5)", "Moved"}, 7},
      {"move", {}, 0, 640, [](auto& c) { c.Move(4, 2.5f); }, {"Move(4,2.5)"}, {"Moving 4 2.5 degrees", "Moved"}, 7},
      {"up-left flipped both ways", {}, 3, 640, [](auto& c) { c.Move(5, 5); }, {"Move(10,5)"},
       {"Moving 10 5 degrees", "Moved"}, 7},
      {"up mirrored only", {}, 1, 640, [](auto& c) { c.Move(1, 1); }, {"Move(1,1)"}, {"Moving 1 1 degrees", "Moved"}, 7},
      {"move from centre", {}, 0, 640, [](auto& c) { c.MoveFromCentre(64, -48); }, {"MoveBoth(4,3)"},
       {"Moving to an offset of 64, -48", "Moved"}, 7},
      {"move from centre mirrored", {}, 1, 640, [](auto& c) { c.MoveFromCentre(64, -48); }, {"MoveBoth(-4,3)"},
       {"Moving to an offset of -64, -48", "Moved"}, 7},
      {"move from centre without a picture", {}, 0, 0, [](auto& c) { c.MoveFromCentre(64, -48); }, {},
       {"Moving to an offset of 64, -48", "Moved"}, 7},
      {"zoom", {}, 0, 640, [](auto& c) { c.Zoom(2); }, {"Zoom(2)"}, {"Zoomed 2"}, 7},
      {"save slot of home", sixSlots, 0, 640, [](auto& c) { c.SaveRealPreset(1); }, {"PresetSave(0)"},
       {"Saving hardware preset 1"}, 0},
      {"save beyond the slots", sixSlots, 0, 640, [](auto& c) { c.SaveRealPreset(7); }, {}, {}, 0},
      {"raising move still settles", raising, 0, 640, [](auto& c) { c.Move(8, 5); }, {"Move(8,5)"},
       {"Moving 8 5 degrees", "Moved"}, 7},
      {"raising preset still settles", raising, 0, 640, [](auto& c) { c.GotoPreset(1); }, {"MoveTo(10,1)"},
       {"Moving to software preset 1 (10, 1)", "Moved"}, 7},
  };
  for (const CallCase& test : cases) {
    SCOPED_TRACE(test.name);
    settings_.PTZPresets.clear();
    settings_.PTZHomePan = 10;
    settings_.PTZHomeTilt = -5;
    settings_.DeviceFlip = test.flip;
    // Preset i lies at (10 * i, i), so the numbers in a call or log entry tell which preset was
    // used.
    for (int i = 1; i <= 6; ++i) settings_.PTZPresets.push_back({"P" + std::to_string(i), 10.0f * i, float(i), false, 0});
    if (test.width == 0) capture_.MutablePicture() = DIBSection();
    else capture_.SetPicture(test.width, test.width * 3 / 4);
    script_ = test.script;
    // The Disconnect this may record is wiped by Connected, which leaves only the calls of the
    // case itself.
    controller_.StopController();
    settings_.PTZSettings = ToBytes(test.name);  // a new pair connects anew
    Connected();
    test.call(controller_);
    EXPECT_EQ(calls_, test.driverCalls);
    EXPECT_EQ(LogLines(), test.log);
    EXPECT_EQ(engine_.state.FramesToSkip, test.framesToSkip);
  }
}

// The preset list is empty, so preset 1 does not exist, and this error must reach the caller
// instead of being absorbed like a driver's.
TEST_F(PTZControllerTest, AMissingPresetRaises) {
  Connected();
  try {
    controller_.GotoPreset(1);
    FAIL() << "no error";
  } catch (const ComError& e) {
    EXPECT_EQ(e.number, 9);
  }
}

TEST_F(PTZControllerTest, TheTourVisitsThePresetsInItInTurn) {
  settings_.PTZRoaming = true;
  // A preset holds its name, pan, tilt, whether it is in the tour, and its delay in seconds. Only
  // B is in the tour, so each step comes back to preset 2.
  settings_.PTZPresets = {{"A", 1, 1, false, 10}, {"B", 2, 2, true, 30}, {"C", 3, 3, false, 10}};
  Connected();
  EXPECT_TRUE(engine_.roaming.Enabled());
  controller_.NextPreset();
  EXPECT_EQ(calls_, (Calls{"MoveTo(2,2)"}));
  EXPECT_EQ(engine_.roaming.Interval(), std::chrono::milliseconds(30000));
  controller_.NextPreset();
  EXPECT_EQ(calls_, (Calls{"MoveTo(2,2)", "MoveTo(2,2)"}));
  EXPECT_EQ(controller_.TourPosition(), 2);

  // Tour order from the position on; a delay of 0 still waits a second between steps.
  settings_.PTZPresets = {{"A", 1, 1, true, 0}, {"B", 2, 2, true, 30}, {"C", 3, 3, true, 10}};
  calls_.clear();
  // The position is 2, so three steps give 3, then round to 1, then 2. The interval after a step
  // is the delay of the preset just reached: C's 10 seconds, then A's 0 raised to 1000 ms.
  for (int i = 0; i < 3; ++i) controller_.NextPreset();
  EXPECT_EQ(calls_, (Calls{"MoveTo(3,3)", "MoveTo(1,1)", "MoveTo(2,2)"}));
  controller_.NextPreset();
  EXPECT_EQ(engine_.roaming.Interval(), std::chrono::milliseconds(10000));
  controller_.NextPreset();
  EXPECT_EQ(engine_.roaming.Interval(), std::chrono::milliseconds(1000));

  // No preset in the tour, or none at all: nothing moves.
  for (PresetList presets : {PresetList{{"A", 1, 1, false, 5}}, PresetList{}}) {
    // The steps above left the tour at position 1, which the empty list does not have.
    settings_.PTZPresets = presets;
    calls_.clear();
    controller_.NextPreset();
    EXPECT_TRUE(calls_.empty());
  }
  settings_.PTZRoaming = false;
  controller_.CheckController();
  EXPECT_FALSE(engine_.roaming.Enabled());
}

// Process with parameters given as a map.
PTZReply Ask(AppPTZController& controller, const std::string& resource, std::map<std::string, std::string> parameters,
             const std::string& query = "") {
  // The lambda owns a copy of the map, and a name that is not in it gives nullopt. The query text
  // is not built from the map, so a caller that wants both has to pass both.
  PTZRequest request{.resource = resource, .parameterString = query, .parameter = [parameters](std::string_view name) {
                       auto found = parameters.find(std::string(name));
                       return found == parameters.end() ? std::nullopt : std::optional<std::string>(found->second);
                     }};
  return controller.Process(request);
}

std::string Body(const PTZReply& reply) { return std::string(reply.body.begin(), reply.body.end()); }

TEST_F(PTZControllerTest, WebRequests) {
  EXPECT_EQ(Ask(controller_, "/ptz/control.htm", {{"move", "up"}}).body, ToBytes("Not connected"));
  Connected();
  // One request may carry a move and a zoom, which reach the driver in that order.
  PTZReply moved = Ask(controller_, "/ptz/control.htm", {{"move", "UpLeft"}, {"angle", "2.5"}, {"zoom", "in"}});
  EXPECT_EQ(moved.status, 200);
  EXPECT_EQ(moved.contentType, "text/plain");
  EXPECT_EQ(Body(moved), "OK");
  EXPECT_EQ(calls_, (Calls{"Move(5,2.5)", "Zoom(1)"}));

  calls_.clear();
  engine_.state.FramesToSkip = 0;
  EXPECT_EQ(Body(Ask(controller_, "/ptz/control.htm", {{"move", "to"}, {"pan", "10"}})), "OK");
  EXPECT_EQ(calls_, (Calls{"MoveTo(10,-3)"}));  // the current tilt kept, no settle period
  EXPECT_EQ(engine_.state.FramesToSkip, 0);

  calls_.clear();
  EXPECT_EQ(Body(Ask(controller_, "/ptz/control.htm", {{"move", "sideways"}})), "OK");
  EXPECT_TRUE(calls_.empty());

  const PTZReply withQuery = Ask(controller_, "/ptz/", {{"a", "1"}}, "a=1");
  EXPECT_EQ(withQuery.status, 301);
  EXPECT_EQ(withQuery.location, "index.htm?a=1");
  EXPECT_EQ(Ask(controller_, "/ptz/", {}).location, "index.htm");
  const PTZReply missing = Ask(controller_, "/ptz/x", {});
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.location, "/ptz/x");

  // Neither "abc" nor a number with a decimal comma converts, and error 13 leaves Process for its
  // caller.
  for (const auto& [parameters, number] : std::vector<std::pair<std::map<std::string, std::string>, long>>{
           {{{"move", "left"}, {"angle", "abc"}}, 13}, {{{"move", "to"}, {"pan", "1,5"}}, 13}}) {
    try {
      Ask(controller_, "/ptz/control.htm", parameters);
      FAIL() << "no error";
    } catch (const ComError& e) {
      EXPECT_EQ(e.number, number);
    }
  }
}

TEST_F(PTZControllerTest, ScalePictures) {
  // The scale is drawn with the camera control switched off, too.
  settings_.PTZEnabled = false;
  controller_.CheckController();
  ASSERT_FALSE(controller_.Connected());
  EXPECT_EQ(Body(Ask(controller_, "/ptz/control.htm", {{"move", "up"}})), "Not connected");
  const PTZReply reply = Ask(controller_, "/ptz/gradiant.gif", {});
  EXPECT_EQ(reply.contentType, "image/gif");
  QImage scale;
  ASSERT_TRUE(scale.loadFromData(reply.body.data(), static_cast<int>(reply.body.size()), "GIF"));
  ASSERT_EQ(scale.size(), QSize(17, 200));
  const QRgb black = qRgb(0, 0, 0);
  // Nine ticks divide rows 0 to 199 into eight equal parts, rounded: tick i is at i * 199 / 8, so
  // tick 1 at 24.875 falls on row 25 and tick 5 at 124.375 on row 124.
  const std::vector<int> ticks{0, 25, 50, 75, 100, 124, 149, 174, 199};
  for (int y = 0; y < 200; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(scale.pixel(0, y), black);
    const auto tick = std::find(ticks.begin(), ticks.end(), y);
    if (tick == ticks.end()) {
      EXPECT_EQ(scale.pixel(1, y), qRgb(255, 255, 255));
    } else {
      // Long and short ticks alternate: an even index reaches column 6, an odd one column 3. Row
      // 25 has index 1 and is short, so its column 4 is white; row 50 has index 2 and is long.
      const int length = (tick - ticks.begin()) % 2 == 0 ? 6 : 3;
      EXPECT_EQ(scale.pixel(length, y), black);
      if (length == 3) {
        EXPECT_EQ(scale.pixel(4, y), qRgb(255, 255, 255));
      }
    }
  }

  QImage horizontal;
  const Bytes wide = MakeScaleGif(200, 0);
  ASSERT_TRUE(horizontal.loadFromData(wide.data(), static_cast<int>(wide.size()), "GIF"));
  EXPECT_EQ(horizontal.size(), QSize(200, 12));
  EXPECT_EQ(horizontal.pixel(124, 3), black);
  EXPECT_EQ(horizontal.pixel(124, 4), qRgb(255, 255, 255));

  QImage tall;
  // A size beyond the limit is cut to 4096 instead of being refused.
  const PTZReply huge = Ask(controller_, "/ptz/gradiant.gif", {{"size", "100000"}});
  ASSERT_TRUE(tall.loadFromData(huge.body.data(), static_cast<int>(huge.body.size()), "GIF"));
  EXPECT_EQ(tall.size(), QSize(17, 4096));

  // Too small for the labels: the web server answers 500. The lowest 32-bit number once
  // overflowed while the tick places were worked out.
  for (const char* size : {"3", "0", "-5", "-2147483648", "-1e300"}) {
    SCOPED_TRACE(size);
    try {
      // -1e300 does not fit 32 bits and must still end in the same error as the small sizes.
      Ask(controller_, "/ptz/gradiant.gif", {{"size", size}});
      FAIL() << "no error";
    } catch (const ComError& e) {
      EXPECT_EQ(e.number, 9);
    }
  }
}

}  // namespace
}  // namespace vorlane::testing
