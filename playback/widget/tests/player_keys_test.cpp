// The keyboard on the player: arrow keys on the two sliders and the Tab order.
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include "playback/widget/player_item_ids.h"
#include "playback/widget/tests/widget_fixture.h"

namespace vorlane {
namespace {

using testing::ControlTest;

class PlayerKeysTest : public ControlTest {
 protected:
  void SetUp() override {
    // The gaps between stills are uneven, 5 and 10 minutes, so a step to the next minute with
    // stills cannot be mistaken for a step of fixed length.
    LoadMinutes({600, 605, 610, 620, 630, 640});
    control.SetTime(605);
  }
  QSlider& TimeSlider() { return *Dialog().TimeSlider(); }
};

TEST_F(PlayerKeysTest, LeftArrowStepsToALaterMinuteAtOnceThenRepeatsUntilReleased) {
  QTest::keyPress(&TimeSlider(), Qt::Key_Left);
  EXPECT_EQ(control.Time(), 610);
  QTimer& repeat = Dialog().ArrowRepeatTimer();
  EXPECT_TRUE(repeat.isActive());
  EXPECT_EQ(repeat.interval(), 1000);

  // Calling the tick directly spares the test the wait of a second. The first tick also shortens
  // the interval from 1000 to 250 ms, so a held key starts slowly and then runs faster.
  Dialog().RepeatArrow();  // the timer's first tick
  EXPECT_EQ(control.Time(), 620);
  EXPECT_EQ(repeat.interval(), 250);
  Dialog().RepeatArrow();
  EXPECT_EQ(control.Time(), 630);
  EXPECT_EQ(TimeSlider().value(), 630);

  QTest::keyRelease(&TimeSlider(), Qt::Key_Left);
  EXPECT_FALSE(repeat.isActive());
  EXPECT_EQ(control.Time(), 630);
}

TEST_F(PlayerKeysTest, RightArrowStepsToAnEarlierMinute) {
  control.SetTime(620);
  QTest::keyPress(&TimeSlider(), Qt::Key_Right);
  EXPECT_EQ(control.Time(), 610);
  Dialog().RepeatArrow();
  EXPECT_EQ(control.Time(), 605);
  QTest::keyRelease(&TimeSlider(), Qt::Key_Right);
  EXPECT_FALSE(Dialog().ArrowRepeatTimer().isActive());
}

TEST_F(PlayerKeysTest, AutoRepeatedKeysDoNotStepTwice) {
  QTest::keyPress(&TimeSlider(), Qt::Key_Left);
  // The last argument marks the event as auto-repeated. The player's own timer does the repeating,
  // so such a press must not add a step: 605 goes to 610 and no further.
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
  QCoreApplication::sendEvent(&TimeSlider(), &again);
  EXPECT_EQ(control.Time(), 610);
}

// Slider and speed run in opposite directions and add up to 7: position 4 is speed 3, and position
// 7 is speed 0.
TEST_F(PlayerKeysTest, SpeedSliderArrowsActOnReleaseOneStepAtATime) {
  QSlider& speed = *Dialog().SpeedSlider();
  const int16_t before = control.Speed();
  QTest::keyPress(&speed, Qt::Key_Right);
  EXPECT_EQ(control.Speed(), before);
  QTest::keyRelease(&speed, Qt::Key_Right);
  EXPECT_EQ(control.Speed(), 3);  // slider 3 -> 4: one step faster
  EXPECT_EQ(speed.value(), 4);
  // From 4 the slider reaches 7 on the third click; the fourth finds it at its end and changes
  // nothing.
  for (int i = 0; i < 4; ++i) QTest::keyClick(&speed, Qt::Key_Right);
  EXPECT_EQ(speed.value(), 7);
  EXPECT_EQ(control.Speed(), 0);
  QTest::keyClick(&speed, Qt::Key_Left);
  EXPECT_EQ(speed.value(), 6);
  EXPECT_EQ(control.Speed(), 1);
}

TEST_F(PlayerKeysTest, TabWalksTheItemsThenLeavesTheControl) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  control.setParent(&window);
  layout->addWidget(&control);
  auto* after = new QLineEdit(&window);
  layout->addWidget(after);
  window.show();
  window.activateWindow();
  // Focus only moves in an active window, so the Tab checks cannot start before this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  TimeSlider().setFocus();
  const std::vector<QWidget*> order = {Dialog().SpeedSlider(), Dialog().Item(player_item::kStepBack),
                                       Dialog().Item(player_item::kStepForwards), Dialog().Item(player_item::kCalendar),
                                       after};
  std::vector<int> items;
  for (QWidget* expected : order) {
    // The index is read before each Tab, so the list starts with the time slider as item 0. Tab
    // goes from item 1 straight to 3, and once focus is outside the player the index is -1.
    items.push_back(Dialog().FocusItem());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), expected) << expected->metaObject()->className();
  }
  EXPECT_EQ(items, (std::vector<int>{0, 1, 3, 4, 5}));
  EXPECT_EQ(Dialog().FocusItem(), -1);

  QTest::keyClick(after, Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), Dialog().Item(player_item::kCalendar));

  control.SetLooping(true);  // loop edit, speed slider, then out
  Dialog().LoopEdit()->setFocus();
  EXPECT_EQ(Dialog().FocusItem(), 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Dialog().SpeedSlider());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), after);
  // The control is a member of the fixture, not a heap object. Left as a child, it would be
  // deleted by the window's destructor and then destroyed again with the fixture.
  control.setParent(nullptr);
}

}  // namespace
}  // namespace vorlane
