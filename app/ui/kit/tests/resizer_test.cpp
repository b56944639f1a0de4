/*
 * Tests a frame of drag handles around a control by sending mouse events straight to the handles.
 * The frame lies 7 pixels outside the attached control on each side. A drag step first sets the
 * control's geometry, then raises Resize or Move, and then brings the frame after it. Width limits
 * count for the control, so the frame comes out 14 wider than the limit.
 */
#include "app/ui/kit/resizer.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <vector>

namespace vorlane {
namespace {

// Handles are numbered row by row over a 3 x 3 grid, and the ones these tests use have names here.
enum HandleIndex { kTopLeft = 0, kTop = 1, kLeft = 3, kCentre = 4, kRight = 5, kBottomRight = 8 };

void Send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  // The global position is worked out at each call, so it stays right after a step has moved the
  // handle.
  QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Presses the handle at its centre, moves the mouse by each step in turn (each relative to where
// the handle then is, as a real mouse would be) and lets go.
void Drag(Resizer& resizer, int handle, const std::vector<QPoint>& steps) {
  QWidget* grip = resizer.Handle(handle);
  // The middle of a handle 7 pixels square, counted from 0.
  const QPoint start(3, 3);
  Send(grip, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  for (QPoint step : steps) {
    // A move has no button of its own in Qt, and the held button shows in the set of buttons.
    Send(grip, QEvent::MouseMove, start + step, Qt::NoButton, Qt::LeftButton);
  }
  Send(grip, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
}

class ResizerTest : public ::testing::Test {
 protected:
  ResizerTest() : resizer(&container) {
    container.resize(400, 300);
    control = new QWidget(&container);
    control->setGeometry(67, 67, 200, 133);
    container.show();
  }
  // Declared before resizer, which takes its address in the constructor and is destroyed before
  // it.
  QWidget container;
  QWidget* control;
  Resizer resizer;
};

TEST_F(ResizerTest, AttachPutsTheFrameSevenPixelsOutsideTheControlAndDettachHidesIt) {
  resizer.AttachTo(control);
  // 67 - 7 = 60 for the corner, and 200 + 14 = 214 by 133 + 14 = 147 for the size.
  EXPECT_EQ(resizer.geometry(), QRect(60, 60, 214, 147));
  EXPECT_TRUE(resizer.isVisible());
  // Handles lie within the frame: 214 - 7 = 207 and 147 - 7 = 140. The centre one sits at half of
  // each, 103 after rounding down and 70.
  EXPECT_EQ(resizer.Handle(kBottomRight)->geometry(), QRect(207, 140, 7, 7));
  EXPECT_EQ(resizer.Handle(kCentre)->geometry(), QRect(103, 70, 7, 7));
  resizer.Dettach();
  EXPECT_FALSE(resizer.isVisible());
  EXPECT_EQ(resizer.Attached(), nullptr);
}

TEST_F(ResizerTest, EveryEventSeesTheControlInTheNewFrameBeforeTheFrameMoves) {
  resizer.AttachTo(control);
  std::vector<QRect> atResize, framesAtResize, atMove;
  QObject::connect(&resizer, &Resizer::Resize, [&] {
    atResize.push_back(control->geometry());
    framesAtResize.push_back(resizer.geometry());
  });
  QObject::connect(&resizer, &Resizer::Move, [&] { atMove.push_back(control->geometry()); });

  // Two steps raise two events, with the width going from 200 to 210 and then to 215.
  Drag(resizer, kRight, {{10, 0}, {5, 0}});
  ASSERT_EQ(atResize.size(), 2u);
  EXPECT_EQ(atResize[0], QRect(67, 67, 210, 133));
  EXPECT_EQ(framesAtResize[0], QRect(60, 60, 214, 147));  // the frame follows after the event
  EXPECT_EQ(atResize[1], QRect(67, 67, 215, 133));
  EXPECT_EQ(resizer.geometry(), QRect(60, 60, 229, 147));

  Drag(resizer, kCentre, {{-20, 4}});
  ASSERT_EQ(atMove.size(), 1u);
  EXPECT_EQ(atMove[0], QRect(47, 71, 215, 133));
  EXPECT_EQ(resizer.geometry(), QRect(40, 64, 229, 147));

  Drag(resizer, kTopLeft, {{5, 6}});
  // The left edge moves by 5 and the top by 6, and the size shrinks by as much, so the bottom
  // right corner stays where it was.
  EXPECT_EQ(atResize.back(), QRect(52, 77, 210, 127));
}

TEST_F(ResizerTest, MinimumWidthStopsTheDraggedEdgeAndTheOtherEdgeStays) {
  resizer.SetMinWidth(40);
  resizer.AttachTo(control);
  Drag(resizer, kRight, {{-100, 0}, {-100, 0}});
  // Two steps of -100 would leave no width at all. The control stops at 40, so the frame stops at
  // 40 + 14 = 54.
  EXPECT_EQ(resizer.geometry(), QRect(60, 60, 54, 147));
  EXPECT_EQ(control->geometry(), QRect(67, 67, 40, 133));

  control->setGeometry(67, 67, 200, 133);
  // Attaching again fits the frame to the geometry just restored.
  resizer.AttachTo(control);
  Drag(resizer, kLeft, {{190, 0}});
  EXPECT_EQ(resizer.geometry(), QRect(220, 60, 54, 147));  // the right edge stays at 274
}

TEST_F(ResizerTest, AMaximumOfZeroOrLessIsNoLimit) {
  struct Case {
    float maxWidth;
    int expectedWidth;
  };
  // Without a limit the frame grows to 214 + 100 = 314, and a maximum of 150 holds it at 150 + 14
  // = 164.
  for (Case c : {Case{0, 314}, Case{-5, 314}, Case{150, 164}}) {
    control->setGeometry(67, 67, 200, 133);
    resizer.SetMaxWidth(c.maxWidth);
    resizer.AttachTo(control);
    Drag(resizer, kRight, {{100, 0}});
    EXPECT_EQ(resizer.width(), c.expectedWidth) << "MaxWidth " << c.maxWidth;
  }
}

TEST_F(ResizerTest, LimitToContainerKeepsTheControlInside) {
  resizer.SetLimitToContainer(true);
  resizer.AttachTo(control);
  Drag(resizer, kCentre, {{500, 500}});
  // 400 - 200 = 200 and 300 - 133 = 167 are the furthest positions at which the control still
  // fits.
  EXPECT_EQ(control->geometry(), QRect(200, 167, 200, 133));  // flush with the right and bottom
  Drag(resizer, kCentre, {{-900, -900}});
  EXPECT_EQ(control->geometry(), QRect(0, 0, 200, 133));
  Drag(resizer, kBottomRight, {{900, 900}});
  EXPECT_EQ(control->geometry(), QRect(0, 0, 400, 300));
  // The top is already at 0, so pulling it further up must not take it out of the container.
  Drag(resizer, kTop, {{0, -50}});
  EXPECT_EQ(control->geometry().top(), 0);

  resizer.SetLimitToContainer(false);
  Drag(resizer, kCentre, {{-30, -30}});
  EXPECT_EQ(control->geometry().topLeft(), QPoint(-30, -30));
}

TEST_F(ResizerTest, OnlyTheLeftButtonDrags) {
  resizer.AttachTo(control);
  QWidget* grip = resizer.Handle(kRight);
  Send(grip, QEvent::MouseButtonPress, {3, 3}, Qt::RightButton, Qt::RightButton);
  // With the left button held, this move would widen the frame by 40 - 3 = 37.
  Send(grip, QEvent::MouseMove, {40, 3}, Qt::NoButton, Qt::RightButton);
  EXPECT_EQ(resizer.geometry(), QRect(60, 60, 214, 147));
}

}  // namespace
}  // namespace vorlane
