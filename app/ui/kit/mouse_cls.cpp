#include "app/ui/kit/mouse_cls.h"

#include <limits>

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QRandomGenerator>

#include "platform/errors.h"

namespace vorlane {

namespace {

int16_t Checked16(int value) {
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) {
    RaiseError(err::kOverflow);
  }
  return static_cast<int16_t>(value);
}

}  // namespace

MouseCls::MouseCls(std::function<double()> random) : random_(std::move(random)) {
  if (!random_) random_ = [] { return QRandomGenerator::global()->generateDouble(); };
}

int16_t MouseCls::X() const { return Checked16(QCursor::pos().x()); }
int16_t MouseCls::Y() const { return Checked16(QCursor::pos().y()); }
void MouseCls::SetX(int16_t x) { QCursor::setPos(x, QCursor::pos().y()); }
void MouseCls::SetY(int16_t y) { QCursor::setPos(QCursor::pos().x(), y); }

void MouseCls::Nudge() {
  const QPoint at = QCursor::pos();
  QCursor::setPos(at.x() + (random_() > 0.5 ? 5 : -5), at.y());
  SimulateUserActivity();
}

void SimulateUserActivity() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  bus.send(QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                          "org.freedesktop.ScreenSaver", "SimulateUserActivity"));
}

}  // namespace vorlane
