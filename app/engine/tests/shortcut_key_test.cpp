/*
 * Checks which key and modifier pairs KeyboardShortcuts turns into camera or window calls. The
 * fakes append a text to a list when an action is called, and the table tests compare that list
 * with the one text expected for a key. HandlePTZKey and HandleShortcutKey have separate tables,
 * and both table tests also check that the other target stays idle. The callback given to the
 * constructor counts timer stops, which go with a camera call and not with a window call.
 */
#include "app/engine/keyboard_shortcuts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine/seams/ptz_controller.h"

namespace vorlane {
namespace {

class CallLogPTZ final : public PTZController {
 public:
  void CheckController() override {}
  bool Connected() const override { return connected; }
  void Move(int32_t direction, float angle) override {
    // The cast drops any fraction, so the expected texts compare the whole part of the angle.
    calls.push_back("Move(" + std::to_string(direction) + "," + std::to_string(static_cast<int>(angle)) + ")");
  }
  void Home() override { calls.push_back("Home"); }
  void NextPreset() override {}
  bool StartController() override { return connected; }
  void StopController() override {}
  int32_t Capabilities() const override { return 0; }
  void GotoPreset(int32_t) override {}
  void SaveRealPreset(int32_t) override {}
  void Zoom(int32_t) override {}
  float Pan() const override { return 0; }
  float Tilt() const override { return 0; }
  void MoveFromCentre(int32_t, int32_t) override {}

  // Answers both Connected and StartController.
  bool connected = true;
  std::vector<std::string> calls;
};

class RecordingMainWindow final : public ShortcutKeyTarget {
 public:
  bool MonitorButtonEnabled() const override { return monitorEnabled; }
  void PressMonitorButton() override { calls.push_back("MonitorButton"); }
  void ToggleShowStream() override { calls.push_back("ShowStream"); }

  bool monitorEnabled = true;
  std::vector<std::string> calls;
};

struct PTZKeyCase {
  int16_t keyCode;
  int16_t shift;
  bool connected;
  const char* call;  // "" = none
};

// GoogleTest finds this overload through the namespace of the type and uses it to show the case in
// a failure instead of raw bytes.
void PrintTo(const PTZKeyCase& c, std::ostream* os) {
  *os << "key " << c.keyCode << " shift " << c.shift << (c.connected ? " connected" : " not connected") << " -> \""
      << c.call << '"';
}

class PTZKeyTest : public ::testing::TestWithParam<PTZKeyCase> {};

TEST_P(PTZKeyTest, MapsTheKeyToOneCall) {
  const PTZKeyCase& c = GetParam();
  CallLogPTZ ptz;
  ptz.connected = c.connected;
  RecordingMainWindow window;
  int timerStops = 0;
  KeyboardShortcuts shortcuts(&ptz, &window, [&] { ++timerStops; });

  shortcuts.HandlePTZKey(c.keyCode, c.shift);

  // The first character decides: an empty text means that no call is expected.
  const std::vector<std::string> expected = *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{};
  EXPECT_EQ(ptz.calls, expected);
  EXPECT_EQ(timerStops, *c.call ? 1 : 0);
  EXPECT_TRUE(window.calls.empty());
}

// Mask 2 is Ctrl and must be the whole mask: 0, 3 and 6 give no call. Directions add up on the
// diagonals: 104 gives 1 and 100 gives 4, so 103 gives 1 + 4 = 5. Likewise 98 gives 2 and 102
// gives 8, so 99 gives 10.
INSTANTIATE_TEST_SUITE_P(
    Keys, PTZKeyTest,
    ::testing::Values(PTZKeyCase{103, 2, true, "Move(5,5)"}, PTZKeyCase{104, 2, true, "Move(1,5)"},
                      PTZKeyCase{105, 2, true, "Move(9,5)"}, PTZKeyCase{100, 2, true, "Move(4,5)"},
                      PTZKeyCase{101, 2, true, "Home"}, PTZKeyCase{102, 2, true, "Move(8,5)"},
                      PTZKeyCase{97, 2, true, "Move(6,5)"}, PTZKeyCase{98, 2, true, "Move(2,5)"},
                      PTZKeyCase{99, 2, true, "Move(10,5)"},
                      // Not connected, other masks, keypad 0 and Num Lock off (arrow keys, Home).
                      PTZKeyCase{104, 2, false, ""}, PTZKeyCase{104, 0, true, ""}, PTZKeyCase{104, 3, true, ""},
                      PTZKeyCase{104, 6, true, ""}, PTZKeyCase{96, 2, true, ""}, PTZKeyCase{38, 2, true, ""},
                      PTZKeyCase{36, 2, true, ""}, PTZKeyCase{106, 2, true, ""}));

// With both pointers null the handler must return before it uses the controller, and it must leave
// the timer alone.
TEST(PTZKeyTest, NoControllerCountsAsNotConnected) {
  int timerStops = 0;
  KeyboardShortcuts shortcuts(nullptr, nullptr, [&] { ++timerStops; });
  shortcuts.HandlePTZKey(104, 2);
  EXPECT_EQ(timerStops, 0);
}

struct ShortcutCase {
  int16_t keyCode;
  int16_t shift;
  bool monitorEnabled;
  const char* call;  // "" = none
};

void PrintTo(const ShortcutCase& c, std::ostream* os) {
  *os << "key " << c.keyCode << " shift " << c.shift << (c.monitorEnabled ? "" : " button disabled") << " -> \""
      << c.call << '"';
}

class ShortcutKeyTest : public ::testing::TestWithParam<ShortcutCase> {};

TEST_P(ShortcutKeyTest, WorksTheMainWindow) {
  const ShortcutCase& c = GetParam();
  CallLogPTZ ptz;
  RecordingMainWindow window;
  window.monitorEnabled = c.monitorEnabled;
  int timerStops = 0;
  KeyboardShortcuts shortcuts(&ptz, &window, [&] { ++timerStops; });

  shortcuts.HandleShortcutKey(c.keyCode, c.shift);

  const std::vector<std::string> expected = *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{};
  EXPECT_EQ(window.calls, expected);
  EXPECT_TRUE(ptz.calls.empty());
  EXPECT_EQ(timerStops, 0);
}

// Key 83 needs the button enabled. Key 77 does not, so it still toggles the stream while the
// button is disabled. 104 with Ctrl moves the camera in the other table and does nothing here.
INSTANTIATE_TEST_SUITE_P(Keys, ShortcutKeyTest,
                         ::testing::Values(ShortcutCase{83, 2, true, "MonitorButton"},
                                           ShortcutCase{77, 2, true, "ShowStream"},
                                           ShortcutCase{77, 2, false, "ShowStream"},
                                           ShortcutCase{83, 3, true, ""},   // Ctrl+Shift+S
                                           ShortcutCase{83, 2, false, ""},  // disabled button
                                           ShortcutCase{83, 0, true, ""}, ShortcutCase{77, 6, true, ""},
                                           ShortcutCase{80, 2, true, ""},   // Ctrl+P
                                           ShortcutCase{104, 2, true, ""}));

// Reports the button as enabled so that the key gets as far as the press, which then throws.
class ThrowingMainWindow final : public ShortcutKeyTarget {
 public:
  bool MonitorButtonEnabled() const override { return true; }
  void PressMonitorButton() override { throw std::runtime_error("click failed"); }
  void ToggleShowStream() override {}
};

// HandleShortcutKey has to catch the exception from the press itself. An empty callback is enough,
// since the window shortcuts stop no timer.
TEST(ShortcutKeyErrorTest, AFailingActionDoesNotLeaveTheHandler) {
  ThrowingMainWindow window;
  KeyboardShortcuts shortcuts(nullptr, &window, {});
  EXPECT_NO_THROW(shortcuts.HandleShortcutKey(83, 2));
}

}  // namespace
}  // namespace vorlane
