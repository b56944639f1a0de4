/*
 * Drives the live and motion windows through toolbar actions, key and mouse events and close
 * calls, then reads the outcome from the windows, the settings and the fakes. Zoom tests use a 160
 * x 120 picture, whose sizes stay whole numbers down to the lowest level. Click tests use 352 x
 * 288 at level 0, so places on the picture can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include "app/ui/video/tests/video_windows_fixture.h"

namespace vorlane::testing {
namespace {

struct ButtonRow {
  const char* key;
  const char* tip;
  bool toggle;
};

// Rows are compared by position, so two swapped buttons fail as a missing one does.
void ExpectToolbar(VideoToolbar& toolbar, std::initializer_list<ButtonRow> rows) {
  const QList<QAction*> actions = toolbar.actions();
  // The count is asserted first because the loop indexes actions by row. A failure leaves only
  // this helper, and the calling test goes on.
  ASSERT_EQ(actions.size(), static_cast<qsizetype>(rows.size()));
  int index = 0;
  for (const ButtonRow& row : rows) {
    QAction* action = actions[index++];
    EXPECT_EQ(action->objectName(), row.key);
    EXPECT_EQ(action->toolTip(), row.tip) << row.key;
    EXPECT_EQ(action->isCheckable(), row.toggle) << row.key;
    EXPECT_FALSE(action->icon().isNull()) << row.key;
  }
}

TEST_F(VideoWindowsTest, WindowsCarryTheirCaptionsAndToolbarsInOrder) {
  MonitorWindow& live = windows_->Monitor();
  MotionWindow& motion = windows_->Motion();
  EXPECT_EQ(live.windowTitle(), "Vorlane - Video Stream");
  EXPECT_EQ(motion.windowTitle(), "Vorlane - Motion Window");
  EXPECT_EQ(live.OptionsFrame()->title(), "Video Stream");
  EXPECT_EQ(motion.OptionsFrame()->title(), "Motion window");
  for (QWidget* window : {static_cast<QWidget*>(&live), static_cast<QWidget*>(&motion)}) {
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::Tool);
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes keep the user from resizing the window; its size comes from
    // the zoom alone.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
  }
  ExpectToolbar(*live.Toolbar(), {{"zoomout", "Zoom out of image", false},
                                  {"zoomnative", "Reset image zoom", false},
                                  {"zoomin", "Zoom in to image", false},
                                  {"audio", "Enable audio alarm", true},
                                  {"motion", "Show motion window", true},
                                  {"motionmap", "Shows the motion map window", false},
                                  {"pantilt", "Show the Pan/Tilt control window", true}});
  ExpectToolbar(*motion.Toolbar(), {{"zoomout", "Zoom out of image", false},
                                    {"zoomnative", "Reset image zoom", false},
                                    {"zoomin", "Zoom in to image", false},
                                    {"masks", "Configure image masks", false},
                                    {"snapshot", "Save a snapshot", false}});
}

// A live zoom step moves the motion level by one step as well, while the motion window's own
// buttons leave the live level alone. After the motion zoom in, the levels are 0 and 1, and the
// next live zoom out gives -1 and 0: the motion level is shifted, not copied. The live reset sets
// both to 0.
TEST_F(VideoWindowsTest, ZoomButtonsEnableAfterEveryZoomAndTheMotionWindowFollows) {
  capture_.SetSize(160, 120);
  struct Step {
    QAction* action;
    int live, motion;
    bool liveOut, liveNative, liveIn, motionIn;
  };
  // The live level runs from -3 to 2 here, and the button for a further step is disabled at either
  // end.
  for (const Step& s : {Step{LiveAction("zoomin"), 1, 1, true, true, true, true},
                        Step{LiveAction("zoomin"), 2, 2, true, true, false, false},
                        Step{LiveAction("zoomnative"), 0, 0, true, false, true, true},
                        Step{MotionAction("zoomin"), 0, 1, true, false, true, true},
                        Step{LiveAction("zoomout"), -1, 0, true, true, true, true},
                        Step{LiveAction("zoomout"), -2, -1, true, true, true, true},
                        Step{LiveAction("zoomout"), -3, -2, false, true, true, true}}) {
    // Each row starts from the levels the row before it left, so the order of the rows matters.
    s.action->trigger();
    EXPECT_EQ(windows_->MonitorZoom(), s.live);
    EXPECT_EQ(windows_->MotionZoomLevel(), s.motion);
    EXPECT_EQ(LiveAction("zoomout")->isEnabled(), s.liveOut) << s.live;
    EXPECT_EQ(LiveAction("zoomnative")->isEnabled(), s.liveNative) << s.live;
    EXPECT_EQ(LiveAction("zoomin")->isEnabled(), s.liveIn) << s.live;
    EXPECT_EQ(MotionAction("zoomin")->isEnabled(), s.motionIn) << s.motion;
    EXPECT_EQ(MotionAction("zoomnative")->isEnabled(), s.motion != 0);
  }
  // The windows take the sizes of the view: at -3 the live window keeps its narrowest width.
  EXPECT_EQ(windows_->Monitor().size(), QSize(206, 42 + 19));
  // Level -3 shows an eighth: 160 / 8 = 20 and 120 / 8 = 15, and the border adds 2 pixels on each
  // side, which gives 24 x 19.
  EXPECT_EQ(windows_->Monitor().CaptureFrame()->geometry(), QRect(0, 42, 24, 19));
  EXPECT_EQ(windows_->Monitor().OptionsFrame()->width(), 206);
  // The motion level is -2 here, yet the display is as large as the live picture: its size follows
  // the live level.
  EXPECT_EQ(windows_->Motion().DisplayFrame()->geometry(), QRect(0, 42, 24, 19));
}

TEST_F(VideoWindowsTest, PageKeysZoomOnReleaseEvenWithTheButtonsDisabled) {
  capture_.SetSize(160, 120);
  // Level 2 is the highest, so the zoom in button is disabled while its key must still get
  // through.
  windows_->Zoom(2);
  ASSERT_FALSE(LiveAction("zoomin")->isEnabled());
  // Set by hand, because at the highest level a PageUp cannot show itself in the level; the
  // cleared flag shows it instead.
  engine_.zoomBackPending = true;
  // The keys are sent to the disabled button's own widget, so they take effect only if the
  // window's event filter sees them first.
  QWidget* button = windows_->Monitor().Toolbar()->widgetForAction(LiveAction("zoomin"));

  // PageDown has room to move from level 2, so an unchanged level shows that a press alone does
  // nothing.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QCoreApplication::sendEvent(button, &press);
  EXPECT_EQ(windows_->MonitorZoom(), 2);
  ReleaseKey(button, Qt::Key_PageUp);
  EXPECT_EQ(windows_->MonitorZoom(), 2);
  EXPECT_FALSE(engine_.zoomBackPending);  // the zoom ran, as a click would have
  ReleaseKey(&windows_->Monitor(), Qt::Key_PageDown, true);
  EXPECT_EQ(windows_->MonitorZoom(), 2);  // auto-repeat is no release

  windows_->Zoom(-3);
  ASSERT_FALSE(LiveAction("zoomout")->isEnabled());
  ReleaseKey(button, Qt::Key_PageDown);
  EXPECT_EQ(windows_->MonitorZoom(), -3);
  // A key sent to a child widget counts as much as one sent to the window; here it leads from -3
  // straight to 0.
  ReleaseKey(windows_->Monitor().OptionsFrame(), Qt::Key_Home);
  EXPECT_EQ(windows_->MonitorZoom(), 0);
  ReleaseKey(&windows_->Monitor(), Qt::Key_PageUp);
  EXPECT_EQ(windows_->MonitorZoom(), 1);
  // A key without a zoom meaning leaves the level at 1.
  ReleaseKey(&windows_->Monitor(), Qt::Key_End);
  EXPECT_EQ(windows_->MonitorZoom(), 1);
}

TEST_F(VideoWindowsTest, CloseBoxesHideAndOnlyTheShutdownUnloads) {
  // The motion window appears only when its button is pressed and the streams are visible, so both
  // are set.
  windows_->SetButtonPressed("motion", true);
  windows_->SetVisible(true);
  ASSERT_TRUE(windows_->Motion().isVisible());

  windows_->Motion().close();
  EXPECT_FALSE(windows_->Motion().isVisible());
  EXPECT_TRUE(windows_->Monitor().isVisible());
  // Closing the motion window releases its button, while the live window and the stream check box
  // keep their state.
  EXPECT_FALSE(windows_->Button("motion").pressed);
  EXPECT_FALSE(LiveAction("motion")->isChecked());
  EXPECT_TRUE(main_.showStream);

  LiveAction("motion")->trigger();
  EXPECT_TRUE(windows_->Motion().isVisible());
  windows_->Monitor().close();
  EXPECT_FALSE(main_.showStream);
  EXPECT_FALSE(windows_->Visible());
  EXPECT_FALSE(windows_->Motion().isVisible());
  // Unlike the motion window's own close, hiding all streams keeps the button pressed, so the
  // choice is still there when they are shown again.
  EXPECT_TRUE(windows_->Button("motion").pressed);
  EXPECT_FALSE(windows_->Monitor().Unloaded());

  // These two calls do what a close box must not: they mark the windows as unloaded.
  windows_->UnloadMotionWindow();
  windows_->UnloadMonitorWindow();
  EXPECT_TRUE(windows_->Motion().Unloaded());
  EXPECT_TRUE(windows_->Monitor().Unloaded());
}

TEST_F(VideoWindowsTest, MotionButtonShowsTheMotionWindowOnlyWithStreamsShown) {
  windows_->SetVisible(true);
  // With the check box cleared, a click is remembered in the button but shows nothing.
  main_.showStream = false;
  LiveAction("motion")->trigger();
  EXPECT_TRUE(windows_->Button("motion").pressed);
  EXPECT_FALSE(windows_->Motion().isVisible());
  main_.showStream = true;
  // The button is still pressed from before, so the first click releases it and the second presses
  // it again, now with the check box set.
  LiveAction("motion")->trigger();
  LiveAction("motion")->trigger();
  EXPECT_TRUE(windows_->Motion().isVisible());
  LiveAction("motion")->trigger();
  EXPECT_FALSE(windows_->Motion().isVisible());
}

TEST_F(VideoWindowsTest, PanTiltWithoutDriverAsksAndIsReleased) {
  // The answer is queued first, because the message box is asked for and answered inside
  // trigger().
  boxes_.QueueAnswer(msgbox::kNo);
  LiveAction("pantilt")->trigger();
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_EQ(boxes_.Requests()[0].prompt, "PTZ is not yet configured.\r\nDo you want to configure it now?");
  EXPECT_EQ(boxes_.Requests()[0].style, msgbox::kYesNo);
  EXPECT_EQ(boxes_.Requests()[0].title, "");
  // trigger() checks a checkable action before its handler runs, so after a No the windows have to
  // take the check back.
  EXPECT_FALSE(LiveAction("pantilt")->isChecked());
  EXPECT_FALSE(windows_->Button("pantilt").pressed);
  EXPECT_FALSE(settings_.PTZVisible);
  EXPECT_TRUE(tools_.calls.empty());
  EXPECT_TRUE(pages_.pages.empty());

  boxes_.QueueAnswer(msgbox::kYes);
  LiveAction("pantilt")->trigger();
  // The recording factory notes the page and opens none, so there is still no driver and the
  // button is released again.
  EXPECT_EQ(pages_.pages, std::vector<std::string>{"PTZSet"});
  EXPECT_FALSE(LiveAction("pantilt")->isChecked());
  EXPECT_FALSE(settings_.PTZVisible);
}

TEST_F(VideoWindowsTest, PanTiltWithDriverShowsAndUnloadsThePad) {
  // With a driver named, the click goes straight to the pad and no question is asked.
  settings_.PTZDriver = "VLPTZ.Axis";
  LiveAction("pantilt")->trigger();
  EXPECT_TRUE(settings_.PTZVisible);
  EXPECT_TRUE(windows_->Button("pantilt").pressed);
  LiveAction("pantilt")->trigger();
  EXPECT_FALSE(settings_.PTZVisible);
  EXPECT_EQ(tools_.calls, (std::vector<std::string>{"PTZWindow", "UnloadPTZWindow"}));
  EXPECT_TRUE(boxes_.Requests().empty());
}

TEST_F(VideoWindowsTest, OtherButtonsReachSettingsToolWindowsAndEngine) {
  LiveAction("audio")->trigger();
  EXPECT_TRUE(settings_.DetectionAudioAlarm);
  LiveAction("audio")->trigger();
  EXPECT_FALSE(settings_.DetectionAudioAlarm);
  LiveAction("motionmap")->trigger();
  MotionAction("masks")->trigger();
  MotionAction("snapshot")->trigger();
  // Three clicks leave two entries, because the snapshot goes to the engine and not to the tool
  // windows.
  EXPECT_EQ(tools_.calls, (std::vector<std::string>{"MotionMap", "MasksSet"}));
  EXPECT_EQ(engine_.snapshots, 1);

  // The main window's rules reach the buttons by key.
  windows_->SetButtonEnabled("masks", false);
  // The caller gives a key and no window: masks and snapshot are found on the motion toolbar,
  // audio on the live one.
  windows_->SetButtonVisible("snapshot", false);
  windows_->SetButtonPressed("audio", true);
  EXPECT_FALSE(MotionAction("masks")->isEnabled());
  EXPECT_FALSE(MotionAction("snapshot")->isVisible());
  EXPECT_TRUE(LiveAction("audio")->isChecked());
}

// Starts with the display's inner area as large as the frame, so at level 0 a place on the display
// is the same place in the frame.
class PictureClickTest : public VideoWindowsTest {
 protected:
  void SetUp() override {
    VideoWindowsTest::SetUp();
    capture_.SetSize(352, 288);
    windows_->Zoom(0);
  }
  // A press at a place of the picture, inside the display's border.
  void Press(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    DisplayFrame* display = windows_->Motion().DisplayFrame();
    // DisplayFrame subtracts the border's corner again, so Press(11, 283) reaches the view as (11,
    // 283).
    const QPointF at = QPointF(x, y) + QPointF(display->contentsRect().topLeft());
    QMouseEvent event(QEvent::MouseButtonPress, at, display->mapToGlobal(at), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(display, &event);
  }
};

TEST_F(PictureClickTest, ClickAtLevelZeroSetsTheCentreAndAtLevelOneDoesNot) {
  settings_.PTZTrackClick = false;
  // The right button is used on purpose: a press counts whichever button makes it.
  Press(100, 80, Qt::RightButton);
  EXPECT_EQ(windows_->MotionCentre().x, 100);
  EXPECT_EQ(windows_->MotionCentre().y, 80);
  windows_->SetMotionZoomLevel(1);
  // Away from level 0, so the centre has to stay at (100, 80).
  Press(10, 20);
  EXPECT_EQ(windows_->MotionCentre().x, 100);
  EXPECT_EQ(windows_->MotionCentre().y, 80);
}

TEST_F(PictureClickTest, ClickSteersTheCameraFromTheCentreAndStopsTheReturnHome) {
  settings_.PTZTrackClick = true;
  windows_->SetMotionZoomLevel(1);
  // Started by hand, so that the click has a running timer to stop.
  engine_.PTZTimer().SetEnabled(true);
  // The expected move rests on this size: its centre is (176, 144).
  ASSERT_EQ(windows_->Motion().DisplayFrame()->contentsRect().size(), QSize(352, 288));
  // The division by 2 undoes the enlargement of level 1. Halves go to the even neighbour: cutting
  // off would give 69 instead of 70, and rounding away from zero -83 instead of -82.
  Press(11, 283);  // (11 - 176) / 2 = -82.5 -> -82; (283 - 144) / 2 = 69.5 -> 70
  ASSERT_EQ(ptz_.moves.size(), 1u);
  EXPECT_EQ(ptz_.moves[0], std::make_pair(-82, 70));
  EXPECT_FALSE(engine_.PTZTimer().Enabled());
}

TEST_F(VideoWindowsTest, LampShowsItsColour) {
  // The lamp starts grey, so Grey comes last; tested first, it could pass on the picture drawn by
  // the constructor.
  for (MotionLight light : {MotionLight::Green, MotionLight::Red, MotionLight::Grey}) {
    windows_->SetMotionLight(light);
    const QImage lamp = windows_->Monitor().MotionLight()->pixmap().toImage();
    const QColor centre = lamp.pixelColor(lamp.width() / 2, lamp.height() / 2);
    switch (light) {
      // The margin of 50 asks for a clear colour, while Grey below allows a difference of less
      // than 10 between red and green.
      case MotionLight::Green: EXPECT_GT(centre.green(), centre.red() + 50); break;
      case MotionLight::Red: EXPECT_GT(centre.red(), centre.green() + 50); break;
      case MotionLight::Grey: EXPECT_LT(std::abs(centre.red() - centre.green()), 10); break;
    }
  }
}

}  // namespace
}  // namespace vorlane::testing
