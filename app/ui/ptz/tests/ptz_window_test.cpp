/*
 * Drives a real PTZWindow against fakes for the settings, the camera controller, the engine, the
 * video windows and the message boxes. A test first sets the fakes' state, then opens a pad,
 * clicks its buttons or menu entries, and compares what the fakes recorded. Camera commands arrive
 * as text in one shared call log, so both the command and its arguments are checked. The engine's
 * PTZ timer is the second thing watched: direct moves and zooms switch it off, while going to a
 * preset leaves it running.
 */
#include "app/ui/ptz/ptz_window.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/common/message_box.h"
#include "app/engine/tests/engine_fakes.h"
#include "app/engine/tests/stand_in_video_windows.h"
#include "app/engine/tests/timers_only_engine.h"
#include "app/settings/settings.h"

namespace vorlane::testing {
namespace {

class PTZWindowTest : public ::testing::Test {
 protected:
  // The timer starts enabled so that a test can see a click switch it off.
  void SetUp() override { engine_.ptzTimer.SetEnabled(true); }

  // A new pad over the fakes (owned by the test).
  std::unique_ptr<PTZWindow> Open() {
    auto pad = std::make_unique<PTZWindow>(PTZPadServices{settings_, ptz_, engine_, video_});
    // The unique_ptr owns the pad; with delete-on-close left on, close() would lead to a second
    // deletion.
    pad->setAttribute(Qt::WA_DeleteOnClose, false);
    return pad;
  }

  static std::vector<std::string> MenuTexts(QMenu* menu) {
    std::vector<std::string> texts;
    for (QAction* action : menu->actions()) texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return texts;
  }

  // Declaration order matters: ptz_ is built from calls_ and scopedBoxes_ from boxes_, so the
  // objects they use must come first.
  Settings settings_;
  CallLog calls_;
  FakePTZController ptz_{calls_};
  TimersOnlyEngine engine_;
  StandInVideoWindows video_;
  FakeMessageService boxes_;
  ScopedMessageService scopedBoxes_{boxes_};
};

TEST_F(PTZWindowTest, ButtonsFollowTheCamerasCapabilities) {
  struct Case {
    bool connected;
    int32_t capabilities;
    bool grid;
    bool zoom;
    bool presets;
  };
  // Without a connection, even capabilities 7 enables nothing. Once connected, 4 alone gives zoom,
  // 1 or 2 alone gives the grid, and any of these values but 0 gives presets. The settings button
  // stays enabled throughout.
  for (const Case& test : {Case{false, 7, false, false, false}, Case{true, 4, false, true, true},
                           Case{true, 1, true, false, true}, Case{true, 2, true, false, true},
                           Case{true, 7, true, true, true}, Case{true, 0, false, false, false}}) {
    SCOPED_TRACE(std::to_string(test.connected) + " " + std::to_string(test.capabilities));
    ptz_.connected = test.connected;
    ptz_.capabilities = test.capabilities;
    auto pad = Open();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(pad->MoveButton(i)->isEnabled(), test.grid) << i;
    EXPECT_EQ(pad->ZoomButton(0)->isEnabled(), test.zoom);
    EXPECT_EQ(pad->ZoomButton(1)->isEnabled(), test.zoom);
    EXPECT_EQ(pad->PresetsButton()->isEnabled(), test.presets);
    EXPECT_TRUE(pad->ShowSettingsButton()->isEnabled());
  }
}

TEST_F(PTZWindowTest, ClicksSendCommandsWithTheStepOfTheKeysHeld) {
  ptz_.connected = true;
  ptz_.capabilities = 7;
  auto pad = Open();
  struct Case {
    int button;
    Qt::KeyboardModifiers keys;
    const char* call;
  };
  // The step is 5 without keys, 25 with Shift, 1 with Ctrl and 0.1 with both. Buttons 0, 2, 6 and
  // 8 expect the sum of two other buttons' codes: button 0 sends 5, which is 1 from button 1 plus
  // 4 from button 3. Button 4 sends Home, which has no step.
  for (const Case& test : {Case{0, Qt::NoModifier, "Move(5,5.000000)"}, Case{1, Qt::ShiftModifier, "Move(1,25.000000)"},
                           Case{2, Qt::ControlModifier, "Move(9,1.000000)"},
                           Case{3, Qt::ControlModifier | Qt::ShiftModifier, "Move(4,0.100000)"},
                           Case{4, Qt::NoModifier, "Home"}, Case{5, Qt::NoModifier, "Move(8,5.000000)"},
                           Case{6, Qt::NoModifier, "Move(6,5.000000)"}, Case{7, Qt::NoModifier, "Move(2,5.000000)"},
                           Case{8, Qt::NoModifier, "Move(10,5.000000)"}}) {
    SCOPED_TRACE(test.button);
    calls_.clear();
    // The previous click switched the timer off, so without this the check below would pass
    // whatever the click did.
    engine_.ptzTimer.SetEnabled(true);
    QTest::mouseClick(pad->MoveButton(test.button), Qt::LeftButton, test.keys);
    EXPECT_EQ(calls_, (CallLog{test.call}));
    EXPECT_FALSE(engine_.ptzTimer.Enabled());
  }
  for (int zoom : {0, 1}) {
    calls_.clear();
    engine_.ptzTimer.SetEnabled(true);
    QTest::mouseClick(pad->ZoomButton(zoom), Qt::LeftButton);
    EXPECT_EQ(calls_, (CallLog{zoom == 0 ? "Zoom(1)" : "Zoom(2)"}));
    EXPECT_FALSE(engine_.ptzTimer.Enabled());
  }
}

TEST_F(PTZWindowTest, TheMenuListsThePresetsAsStoredNow) {
  ptz_.connected = true;
  ptz_.capabilities = 7;
  auto pad = Open();
  pad->PresetsButton()->click();
  EXPECT_EQ(MenuTexts(pad->PresetsMenu()), (std::vector<std::string>{"&Home", "-", "&Edit presets"}));
  pad->PresetsMenu()->hide();

  // The pad stays open while the settings change, so the second click shows that the menu is
  // filled again on opening.
  settings_.PTZPresets = {{"Door", 1, 2, true, 30}, {"Gate", 3, 4, true, 30}};
  pad->PresetsButton()->click();
  EXPECT_EQ(MenuTexts(pad->PresetsMenu()), (std::vector<std::string>{"&Home", "Door", "Gate", "-", "&Edit presets"}));
  engine_.ptzTimer.SetEnabled(true);
  // Entry 2 is "Gate", after "&Home" and "Door", so an entry's position equals its preset number,
  // with 0 for home.
  pad->PresetsMenu()->actions()[2]->trigger();
  pad->PresetsMenu()->actions()[0]->trigger();
  EXPECT_EQ(calls_, (CallLog{"GotoPreset(2)", "GotoPreset(0)"}));
  EXPECT_TRUE(engine_.ptzTimer.Enabled());
  pad->PresetsMenu()->hide();
}

TEST_F(PTZWindowTest, AFailedPresetIsShownNotThrown) {
  ptz_.connected = true;
  ptz_.capabilities = 7;
  ptz_.gotoPresetError = "Camera gone";
  settings_.PTZPresets = {{"Door", 1, 2, true, 30}};
  auto pad = Open();
  pad->PresetsButton()->click();
  // The answer has to be queued before the trigger, because the message box is asked for while the
  // action runs.
  boxes_.QueueAnswer(msgbox::kOK);
  pad->PresetsMenu()->actions()[1]->trigger();
  pad->PresetsMenu()->hide();
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_EQ(boxes_.Requests()[0].prompt, "PTZ preset 1 failed: Camera gone");
  EXPECT_EQ(boxes_.Requests()[0].style, msgbox::kCritical);
}

TEST_F(PTZWindowTest, ClosingStoresThePlaceAndReleasesPanTilt) {
  // The stored place differs from the one expected after closing in both coordinates, so values
  // left unchanged would fail the test.
  settings_.PTZVisible = true;
  settings_.PTZX = 1500;
  settings_.PTZY = 3000;
  video_.SetButtonPressed("pantilt", true);
  auto pad = Open();
  EXPECT_EQ(pad->objectName(), "PTZWindow");
  EXPECT_EQ(pad->windowTitle(), "Vorlane - PTZ");
  pad->show();
  pad->move(200, 100);
  pad->close();
  EXPECT_FALSE(video_.Button("pantilt").pressed);
  // Places are stored at 15 units per pixel: 200 * 15 = 3000 and 100 * 15 = 1500. Closing the pad
  // this way leaves PTZVisible set.
  EXPECT_EQ(settings_.PTZX, 3000);
  EXPECT_EQ(settings_.PTZY, 1500);
  EXPECT_TRUE(settings_.PTZVisible);
}

}  // namespace
}  // namespace vorlane::testing
