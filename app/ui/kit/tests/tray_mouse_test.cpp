#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QCursor>
#include <QObject>
#include <QPixmap>

#include "app/ui/kit/mouse_cls.h"
#include "app/ui/system_tray.h"
#include "platform/errors.h"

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

long ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ComError& e) {
    return e.number;
  }
  return 0;
}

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
  EXPECT_EQ(ErrorOf([&] { tray.SetIcon(QIcon()); }), 380);
  EXPECT_EQ(tray.Icon().cacheKey(), red.cacheKey());
  EXPECT_EQ(tray.Shown().cacheKey(), red.cacheKey());
  tray.SetIconResource(RedIcon());
  EXPECT_TRUE(tray.Icon().isNull());
  EXPECT_FALSE(tray.Shown().isNull());

  QObject sink;
  tray.Attach(&sink);
  EXPECT_EQ(ErrorOf([&] { tray.Attach(&sink); }), 5);
  tray.Detach();
  EXPECT_EQ(ErrorOf([&] { tray.Attach(&sink); }), 0);
}

TEST(MouseCls, NudgeMovesFivePixelsSidewaysOnly) {
  struct Case {
    double random;
    int dx;
  };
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

}  // namespace
}  // namespace vorlane
