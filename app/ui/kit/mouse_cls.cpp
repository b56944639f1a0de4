/*
 * Reads and moves the desktop pointer, and hides or shows it through one signed count shared by
 * all MouseCls objects. SetVisible, ForceHide and ForceShow go through StepDisplayCount, which
 * touches Qt's override cursor only when the count crosses between 0 and -1. Nudge pairs a small
 * move with a D-Bus call to the screen saver.
 */
#include "app/ui/kit/mouse_cls.h"

#include <limits>

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QRandomGenerator>

#include "platform/core/errors.h"

namespace vorlane {

namespace {

int16_t Checked16(int value) {
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) {
    RaiseError(err::kOverflow);
  }
  return static_cast<int16_t>(value);
}

// One count for the whole program, as the pointer is one.
int32_t& DisplayCount() {
  static int32_t count = 0;
  return count;
}

// Moves the count by one and hides or shows the pointer when it crosses from 0 to -1 or back.
void StepDisplayCount(int32_t step) {
  int32_t& count = DisplayCount();
  const bool wasShown = count >= 0;
  count += step;
  const bool shown = count >= 0;
  if (wasShown && !shown) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  } else if (!wasShown && shown) {
    // Override cursors form a stack shared by the whole application, so this pops only while a
    // blank one is on top; otherwise a cursor set elsewhere, such as a wait cursor, would be
    // removed.
    const QCursor* top = QGuiApplication::overrideCursor();
    if (top != nullptr && top->shape() == Qt::BlankCursor) QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace

MouseCls::MouseCls(std::function<double()> random) : random_(std::move(random)) {
  if (!random_) random_ = [] { return QRandomGenerator::global()->generateDouble(); };
}

int16_t MouseCls::X() const { return Checked16(QCursor::pos().x()); }
int16_t MouseCls::Y() const { return Checked16(QCursor::pos().y()); }
void MouseCls::SetX(int16_t x) { QCursor::setPos(x, QCursor::pos().y()); }
void MouseCls::SetY(int16_t y) { QCursor::setPos(QCursor::pos().x(), y); }

void MouseCls::SetVisible(bool visible) { StepDisplayCount(visible ? 1 : -1); }

int32_t MouseCls::VisibleLevel() const { return DisplayCount(); }

void MouseCls::ForceHide() {
  // Because of this first step up, a count of -3 ends at -2, while a count of 1 goes 2, 1, 0, -1.
  StepDisplayCount(1);
  while (DisplayCount() >= 0) StepDisplayCount(-1);
}

void MouseCls::ForceShow() {
  // The mirror of ForceHide: a count of 3 ends at 2, while -2 goes to -3 and then climbs to 0.
  StepDisplayCount(-1);
  while (DisplayCount() < 0) StepDisplayCount(1);
}

void MouseCls::Nudge() {
  const QPoint at = QCursor::pos();
  QCursor::setPos(at.x() + (random_() > 0.5 ? 5 : -5), at.y());
  SimulateUserActivity();
}

void SimulateUserActivity() { SimulateUserActivity(QDBusConnection::sessionBus()); }

void SimulateUserActivity(const QDBusConnection& bus) {
  if (!bus.isConnected()) return;
  bus.send(QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                          "org.freedesktop.ScreenSaver", "SimulateUserActivity"));
}

}  // namespace vorlane
