/*
 * Tests the tray icon's bookkeeping and the mouse object's position and visibility count. The tray
 * runs on a backend that only records which operation was asked for, and activations are injected
 * by hand, so no desktop tray is needed. The mouse tests work on Qt's real pointer and override
 * cursor, which belong to the whole application, so each row sets its own starting position or
 * undoes its hiding at the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QCursor>
#include <QGuiApplication>
#include <QObject>
#include <QPixmap>

#include "app/ui/kit/mouse_cls.h"
#include "app/ui/windows/system_tray.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

// The notification area as calls, and the desktop's activations driven by hand.
class FakeBackendTray final : public SystemTray {
 public:
  std::vector<std::string> calls;
  void Activate(TrayActivation activation) { Activated(activation, 2, 10, 20); }
  QIcon Shown() const { return ShownIcon(); }

 protected:
  void AddIcon() override { calls.push_back("add"); }
  void ModifyIcon() override { calls.push_back("modify"); }
  void DeleteIcon() override { calls.push_back("delete"); }
};

// Returns 0 when the call throws nothing; exceptions other than ComError pass through to the test.
long ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ComError& e) {
    return e.number;
  }
  return 0;
}

// Each call makes a separate icon with its own cache key, so comparing keys tells whether it is
// the same icon.
QIcon RedIcon() {
  QPixmap pixels(16, 16);
  pixels.fill(Qt::red);
  return QIcon(pixels);
}

TEST(SystemTray, ActivationsRaiseTheirMouseEvents) {
  struct Case {
    TrayActivation activation;
    std::vector<std::string> events;
  };
  // A trigger counts as button 1 and a context request as button 2, both as a full press, release
  // and click. A double click raises only its own event.
  const Case cases[] = {
      {TrayActivation::Trigger, {"down 1 shift 2 at 10,20", "up 1 shift 2 at 10,20", "click"}},
      {TrayActivation::Context, {"down 2 shift 2 at 10,20", "up 2 shift 2 at 10,20", "click"}},
      {TrayActivation::DoubleClick, {"dblclick"}},
      {TrayActivation::Other, {}},
  };
  for (const Case& c : cases) {
    FakeBackendTray tray;
    std::vector<std::string> events;
    auto mouse = [&](const char* what) {
      // The label is copied into the handler because mouse() has returned by the time the event
      // arrives; the list is shared by reference.
      return [&events, what](int button, int shift, int x, int y) {
        events.push_back(std::string(what) + " " + std::to_string(button) + " shift " + std::to_string(shift) +
                         " at " + std::to_string(x) + "," + std::to_string(y));
      };
    };
    tray.MouseDown = mouse("down");
    tray.MouseUp = mouse("up");
    tray.Click = [&] { events.push_back("click"); };
    tray.DblClick = [&] { events.push_back("dblclick"); };
    tray.Activate(c.activation);
    EXPECT_EQ(events, c.events) << static_cast<int>(c.activation);
  }
}

TEST(SystemTray, MembersKeepTheIconRecordAsDescribed) {
  FakeBackendTray tray;
  tray.SetVisible(true);
  // Repeating a state is not a change, so no second add is recorded.
  tray.SetVisible(true);
  EXPECT_EQ(tray.calls, std::vector<std::string>{"add"});
  tray.SetVisible(false);
  tray.SetVisible(false);
  EXPECT_EQ(tray.calls, (std::vector<std::string>{"add", "delete"}));
  tray.Update();  // hidden: nothing is sent
  EXPECT_EQ(tray.calls.size(), 2u);

  tray.Show();
  tray.SetToolTipText(std::string(100, 'x'));
  EXPECT_EQ(tray.ToolTipText(), std::string(63, 'x'));
  EXPECT_EQ(tray.calls.back(), "modify");

  const QIcon red = RedIcon();
  tray.SetIcon(red);
  // A refused empty icon leaves the previous one both stored and shown.
  EXPECT_EQ(ErrorOf([&] { tray.SetIcon(QIcon()); }), 380);
  EXPECT_EQ(tray.Icon().cacheKey(), red.cacheKey());
  EXPECT_EQ(tray.Shown().cacheKey(), red.cacheKey());
  // A resource icon is displayed without being reported by Icon(), which turns empty.
  tray.SetIconResource(RedIcon());
  EXPECT_TRUE(tray.Icon().isNull());
  EXPECT_FALSE(tray.Shown().isNull());

  QObject sink;
  tray.Attach(&sink);
  // One sink at a time: a second Attach fails with 5 until Detach has released the first.
  EXPECT_EQ(ErrorOf([&] { tray.Attach(&sink); }), 5);
  tray.Detach();
  EXPECT_EQ(ErrorOf([&] { tray.Attach(&sink); }), 0);
}

TEST(MouseCls, NudgeMovesFivePixelsSidewaysOnly) {
  struct Case {
    double random;
    int dx;
  };
  // The step goes right only above 0.5; exactly 0.5 goes left, from 200 to 195.
  for (const Case& c : {Case{0.9, 5}, Case{0.51, 5}, Case{0.5, -5}, Case{0.0, -5}}) {
    QCursor::setPos(200, 150);
    MouseCls mouse([&] { return c.random; });
    mouse.Nudge();
    EXPECT_EQ(mouse.X(), 200 + c.dx) << c.random;
    EXPECT_EQ(mouse.Y(), 150) << c.random;
  }
  MouseCls mouse;
  mouse.SetX(40);
  mouse.SetY(30);
  EXPECT_EQ(QCursor::pos(), QPoint(40, 30));
}

TEST(MouseCls, DisplayCountHidesThePointerWhileNegative) {
  // Each row: steps from a count of 0, then the count and whether the pointer shows.
  struct Case {
    const char* name;
    std::function<void(MouseCls&)> steps;
    int32_t level;
  };
  // SetVisible moves the count by one, while the force calls land on a fixed value from either
  // side: ForceHide takes 2 and -2 to -1, ForceShow takes -3 and 1 to 0.
  const Case cases[] = {
      {"nothing", [](MouseCls&) {}, 0},
      {"hide once", [](MouseCls& m) { m.SetVisible(false); }, -1},
      {"hide twice, show once", [](MouseCls& m) { m.SetVisible(false), m.SetVisible(false), m.SetVisible(true); }, -1},
      {"show, then hide", [](MouseCls& m) { m.SetVisible(true), m.SetVisible(false); }, 0},
      {"force hide from shown", [](MouseCls& m) { m.ForceHide(); }, -1},
      {"force hide from a count of 2", [](MouseCls& m) { m.SetVisible(true), m.SetVisible(true), m.ForceHide(); }, -1},
      {"force hide from -2 stops at the first negative count",
       [](MouseCls& m) { m.SetVisible(false), m.SetVisible(false), m.ForceHide(); }, -1},
      {"force show from -3",
       [](MouseCls& m) { m.SetVisible(false), m.SetVisible(false), m.SetVisible(false), m.ForceShow(); }, 0},
      {"force show when shown", [](MouseCls& m) { m.SetVisible(true), m.ForceShow(); }, 0},
      {"force hide then force show", [](MouseCls& m) { m.ForceHide(), m.ForceShow(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseCls mouse;
    c.steps(mouse);
    EXPECT_EQ(mouse.VisibleLevel(), c.level);
    EXPECT_EQ(mouse.Visible(), c.level >= 0);
    const QCursor* over = QGuiApplication::overrideCursor();
    if (c.level >= 0) {
      EXPECT_EQ(over, nullptr);
    } else {
      ASSERT_NE(over, nullptr);
      EXPECT_EQ(over->shape(), Qt::BlankCursor);
    }
    while (mouse.VisibleLevel() < 0) mouse.SetVisible(true);  // back to 0 for the next row
    while (mouse.VisibleLevel() > 0) mouse.SetVisible(false);
    // Qt stacks override cursors, so one pushed for each hide but popped once would still be found
    // here.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // the blank cursor is set once, and gone
  }
}

}  // namespace
}  // namespace vorlane
