/*
 * Checks the clock arithmetic of the dial functions on plain values, then the drop-down picker
 * built on them with real widgets and simulated input. The picker tests share a form with one text
 * field; each opens a picker on it and judges mostly by the text that comes back, since the field
 * holds the value. The window must be shown and active before keys and clicks are sent. The picker
 * destroys itself on closing, so the fixture keeps only a guarded pointer to it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/ui/kit/time_box.h"
#include "app/ui/kit/time_dial.h"

namespace vorlane {
namespace {

TEST(TimeDial, ParsesTheUsualTimeTexts) {
  struct Case {
    const char* text;
    const char* read;  // "" = not a time
  };
  const Case cases[] = {
      {"9:5", "09:05"},   {"09:05", "09:05"},  {"23:59", "23:59"}, {"9:05:30", "09:05"}, {"3:15 PM", "15:15"},
      {"12:00 AM", "00:00"}, {" 7:45 ", "07:45"}, {"", ""},         {"24:00", ""},       {"noon", ""},
      {"9", ""},          {"9:60", ""},
  };
  for (const Case& c : cases) {
    const std::optional<QTime> time = ParseTimeOfDay(c.text);
    // A text that can't be read gives an empty string here, so one comparison covers both
    // outcomes.
    EXPECT_EQ(time ? TimeText(*time).toStdString() : "", c.read) << c.text;
  }
}

TEST(TimeDial, StepTimeGoesRoundTheClock) {
  EXPECT_EQ(TimeText(StepTime(QTime(23, 59), 1)), "00:00");
  EXPECT_EQ(TimeText(StepTime(QTime(0, 0), -1)), "23:59");
  EXPECT_EQ(TimeText(StepTime(QTime(11, 45), 30)), "12:15");
  EXPECT_EQ(TimeText(StepTime(QTime(0, 10), -30)), "23:40");
}

TEST(TimeDial, DragTimeReadsTheHourHandInEitherHalf) {
  struct Case {
    int dx, dy;
    bool pm;
    const char* time;
  };
  // Offsets run right and up from the centre. 300,300 is 45 degrees past twelve, an eighth of a
  // turn and so 90 minutes. For 15,0 the zero height counts as 1, which gives about 86.2 degrees
  // or 172 minutes, 02:52 and not 03:00.
  const Case cases[] = {
      {600, 0, false, "03:00"},  {600, 0, true, "15:00"},   {0, 600, false, "00:00"}, {0, 600, true, "12:00"},
      {0, -600, false, "06:00"}, {-600, 0, false, "09:00"}, {-600, 0, true, "21:00"}, {300, 300, false, "01:30"},
      {-300, -300, true, "19:30"}, {-300, 300, false, "10:30"}, {15, 0, false, "02:52"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeText(DragTime(c.dx, c.dy, c.pm)).toStdString(), c.time) << c.dx << "," << c.dy << (c.pm ? " pm" : " am");
  }
}

TEST(TimeDial, HandsAndMarks) {
  const QPoint centre(50, 50);
  // At 15:00 the hour hand of length 28 points right, 50 + 28 = 78, and the minute hand of length
  // 40 points up, 50 - 40 = 10, as y grows downwards.
  const HandTipPoints at1500 = HandTips(QTime(15, 0), centre, 40, 28);
  EXPECT_EQ(at1500.hour, QPoint(78, 50));    // right
  EXPECT_EQ(at1500.minute, QPoint(50, 10));  // up
  const HandTipPoints at0930 = HandTips(QTime(9, 30), centre, 40, 28);
  EXPECT_EQ(at0930.minute, QPoint(50, 90));  // down
  EXPECT_LT(at0930.hour.x(), 50);
  EXPECT_LT(at0930.hour.y(), 50);
  const std::vector<DialMark> marks = DialMarks(centre, 40);
  ASSERT_EQ(marks.size(), 24u);
  EXPECT_EQ(std::count_if(marks.begin(), marks.end(), [](const DialMark& m) { return m.ringed; }), 12);
  // Marks start at the right and go clockwise in steps of 15 degrees, so index 6 is 90 degrees,
  // straight down.
  EXPECT_EQ(marks[0].at, QPoint(90, 50));
  EXPECT_EQ(marks[6].at, QPoint(50, 90));
}

class TimeBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.resize(300, 300);
    field_ = new QLineEdit(&form_);
    field_->setGeometry(10, 10, 120, 22);
    form_.show();
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  }
  TimeBox* Open(const char* text) {
    field_->setText(text);
    // The fixed clock makes the fallback for unreadable texts predictable; its 6 seconds drop out
    // when the time is written as 08:07.
    box_ = TimeBox::Dropdown(field_, -1, [] { return QTime(8, 7, 6); });
    return box_;
  }
  std::string Text() const { return field_->text().toStdString(); }
  void Key(Qt::Key key) { QTest::keyClick(box_, key); }

  QWidget form_;
  QLineEdit* field_ = nullptr;
  QPointer<TimeBox> box_;
};

TEST_F(TimeBoxTest, OpensUnderTheFieldAndWritesTheTimeBack) {
  Open("");
  EXPECT_EQ(Text(), "08:07");  // the current time for an empty text
  EXPECT_EQ(box_->size(), QSize(120, 120));
  EXPECT_EQ(box_->geometry().topLeft(), field_->mapToGlobal(QPoint(0, 22)));
  box_->close();
  Open("not a time");
  EXPECT_EQ(Text(), "08:07");
  box_->close();
  Open("9:5");
  EXPECT_EQ(Text(), "09:05");
  box_->close();
  field_->setText("10:00");
  // 1695 twips at 15 to a pixel make 113 pixels, whatever the field's width.
  box_ = TimeBox::Dropdown(field_, 1695);
  EXPECT_EQ(box_->size(), QSize(113, 113));
}

TEST_F(TimeBoxTest, KeysStepTheTimeAndTheBoldHalfFollows) {
  struct Case {
    const char* start;
    Qt::Key key;
    const char* result;
  };
  // Left stands for a key the picker doesn't use, which must leave the text alone.
  const Case cases[] = {
      {"23:59", Qt::Key_Up, "00:00"},      {"00:00", Qt::Key_Down, "23:59"}, {"11:45", Qt::Key_PageUp, "12:15"},
      {"12:10", Qt::Key_PageDown, "11:40"}, {"10:00", Qt::Key_Left, "10:00"},
  };
  for (const Case& c : cases) {
    Open(c.start);
    Key(c.key);
    EXPECT_EQ(Text(), c.result) << c.start;
    const bool pm = QTime::fromString(c.result, "HH:mm").hour() >= 12;
    EXPECT_EQ(box_->PM(), pm) << c.start;
    EXPECT_EQ(box_->PMLabel()->font().bold(), pm) << c.start;
    EXPECT_EQ(box_->AMLabel()->font().bold(), !pm) << c.start;
    box_->close();
  }
}

TEST_F(TimeBoxTest, AMAndPMMoveTwelveHoursOnlyFromTheOtherHalf) {
  Open("09:30");
  const QPoint pm = box_->PMLabel()->geometry().center();
  const QPoint am = box_->AMLabel()->geometry().center();
  EXPECT_EQ(box_->PMLabel()->geometry().right(), box_->width() - 1);
  QTest::mouseClick(box_, Qt::LeftButton, Qt::NoModifier, pm);
  EXPECT_EQ(Text(), "21:30");
  // The time is already in the afternoon half, so a second click adds nothing.
  QTest::mouseClick(box_, Qt::LeftButton, Qt::NoModifier, pm);
  EXPECT_EQ(Text(), "21:30");
  QTest::mouseClick(box_, Qt::LeftButton, Qt::NoModifier, am);
  EXPECT_EQ(Text(), "09:30");
}

TEST_F(TimeBoxTest, DraggingTheHourHandleSetsTheHourInTheCurrentHalf) {
  struct Case {
    const char* start;
    QPoint offset;  // from the centre, y downwards
    const char* result;
  };
  const Case cases[] = {
      {"01:00", {40, 0}, "03:00"}, {"13:00", {40, 0}, "15:00"}, {"01:00", {0, -40}, "00:00"}, {"13:00", {0, -40}, "12:00"},
  };
  for (const Case& c : cases) {
    Open(c.start);
    const QPoint handle = box_->HourHandle().center();
    QTest::mousePress(box_, Qt::LeftButton, Qt::NoModifier, handle);
    // The event is built by hand to report the left button as held, because mouseMoveEvent ignores
    // moves without a button. An offset of 40 pixels to the right becomes 03:00 or 15:00 by the
    // half in force.
    QMouseEvent move(QEvent::MouseMove, QPointF(box_->Centre() + c.offset), box_->mapToGlobal(box_->Centre() + c.offset),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box_, &move);
    QTest::mouseRelease(box_, Qt::LeftButton, Qt::NoModifier, box_->Centre() + c.offset);
    EXPECT_EQ(Text(), c.result) << c.start;
    box_->close();
  }
}

TEST_F(TimeBoxTest, FollowsTheFieldAndPointsTheHandsAt1500) {
  Open("08:00");
  field_->setText("15:00");
  EXPECT_TRUE(box_->PM());
  EXPECT_EQ(box_->HourTip().y(), box_->Centre().y());
  EXPECT_GT(box_->HourTip().x(), box_->Centre().x());
  EXPECT_EQ(box_->MinuteTip().x(), box_->Centre().x());
  EXPECT_LT(box_->MinuteTip().y(), box_->Centre().y());
  field_->setText("garbage");  // unreadable: the hands stay
  EXPECT_TRUE(box_->PM());
  EXPECT_EQ(TimeText(box_->PickedTime()), "15:00");
}

TEST_F(TimeBoxTest, AClickOutsideClosesItKeepingTheLastTime) {
  Open("07:15");
  Key(Qt::Key_Up);
  ASSERT_TRUE(box_->isVisible());
  // The point lies outside the picker's 120 pixel square, and the open popup receives the press
  // and closes.
  QTest::mouseClick(form_.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 250));
  // Closing only schedules the deletion, so the pending delete events are delivered here before
  // the guarded pointer is tested.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(box_.isNull());
  EXPECT_EQ(Text(), "07:16");
  field_->setText("08:00");  // no picker follows it any more
  EXPECT_EQ(Text(), "08:00");
}

}  // namespace
}  // namespace vorlane
