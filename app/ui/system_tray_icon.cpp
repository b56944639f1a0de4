/*
 * Wraps one QSystemTrayIcon and turns its activation signal into the DblClick and MouseDown
 * callbacks, while the other methods pass straight through to the icon. The callbacks are looked
 * up when a signal arrives, so they can be set or replaced after construction, and an empty one is
 * skipped.
 */
#include "app/ui/system_tray_icon.h"

#include <QApplication>
#include <QCursor>
#include <QSystemTrayIcon>

namespace vorlane {

QtSystemTray::QtSystemTray() : icon_(std::make_unique<QSystemTrayIcon>()) {
  // The lambda holds this, which is sound because icon_ is the sender and is destroyed with this
  // object, ending the connection.
  QObject::connect(icon_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
    QPoint at = QCursor::pos();
    int shift = 0;
    Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
    // The bits add up: Shift with Alt gives 1 + 4 = 5.
    if (modifiers & Qt::ShiftModifier) shift |= 1;
    if (modifiers & Qt::ControlModifier) shift |= 2;
    if (modifiers & Qt::AltModifier) shift |= 4;
    if (reason == QSystemTrayIcon::DoubleClick) {
      if (DblClick) DblClick();
    } else if (reason == QSystemTrayIcon::Context) {
      if (MouseDown) MouseDown(2, shift, at.x(), at.y());
    } else if (reason == QSystemTrayIcon::Trigger) {
      if (MouseDown) MouseDown(1, shift, at.x(), at.y());
    }
  });
}

QtSystemTray::~QtSystemTray() = default;

// Qt delivers the icon's events itself; there is nothing to attach.
void QtSystemTray::Attach(QObject*) {}

void QtSystemTray::Show() { icon_->show(); }
void QtSystemTray::Hide() { icon_->hide(); }
void QtSystemTray::SetIcon(const QIcon& icon) { icon_->setIcon(icon); }
std::string QtSystemTray::ToolTipText() const { return icon_->toolTip().toStdString(); }
void QtSystemTray::SetToolTipText(const std::string& text) { icon_->setToolTip(QString::fromStdString(text)); }
bool QtSystemTray::Visible() const { return icon_->isVisible(); }

}  // namespace vorlane
