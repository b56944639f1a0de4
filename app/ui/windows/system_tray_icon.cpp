/*
 * Puts the tray icon on the desktop through QSystemTrayIcon. Qt's activated signal is translated
 * into a TrayActivation and a modifier mask and handed to the base class, which raises the
 * callbacks. In the other direction the base class calls the overrides to show, refresh and hide
 * the icon.
 */
#include "app/ui/windows/system_tray_icon.h"

#include <QApplication>
#include <QCursor>
#include <QSystemTrayIcon>

namespace vorlane {

namespace {

TrayActivation ActivationOf(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger: return TrayActivation::Trigger;
    case QSystemTrayIcon::Context: return TrayActivation::Context;
    case QSystemTrayIcon::DoubleClick: return TrayActivation::DoubleClick;
    default: return TrayActivation::Other;
  }
}

// The bits add up: Ctrl and Alt together give 2 | 4 = 6.
int ShiftMask(Qt::KeyboardModifiers modifiers) {
  int shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= 1;
  if (modifiers & Qt::ControlModifier) shift |= 2;
  if (modifiers & Qt::AltModifier) shift |= 4;
  return shift;
}

}  // namespace

QtSystemTray::QtSystemTray() : icon_(std::make_unique<QSystemTrayIcon>()) {
  QObject::connect(icon_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
    // The signal carries only the reason, so pointer and modifiers are read as they are when it
    // arrives.
    const QPoint at = QCursor::pos();
    Activated(ActivationOf(reason), ShiftMask(QApplication::keyboardModifiers()), at.x(), at.y());
  });
}

QtSystemTray::~QtSystemTray() = default;

void QtSystemTray::SetContextMenu(QMenu* menu) { icon_->setContextMenu(menu); }

void QtSystemTray::AddIcon() {
  // Picture and tooltip may have changed while hidden, when Update passes nothing on.
  ModifyIcon();
  icon_->show();
}

void QtSystemTray::ModifyIcon() {
  icon_->setIcon(ShownIcon());
  icon_->setToolTip(QString::fromStdString(ToolTipText()));
}

void QtSystemTray::DeleteIcon() { icon_->hide(); }

}  // namespace vorlane
