#include "app/ui/windows/modal_stopper.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vorlane {
namespace {

bool IsModalWindow(const QObject* object) {
  const auto* widget = qobject_cast<const QWidget*>(object);
  return widget != nullptr && widget->isWindow() && widget->isModal();
}

// A dialog is rejected (a message box without an Escape button ignores a close request); any
// other window is closed.
void CloseAsEscape(QWidget* window) {
  window->setProperty(kClosedByStopProperty, true);
  if (auto* dialog = qobject_cast<QDialog*>(window)) {
    dialog->reject();
  } else {
    window->close();
  }
}

}  // namespace

ModalStopper::ModalStopper() {
  qApp->installEventFilter(this);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && IsModalWindow(window)) CloseAsEscape(window);
  }
}

bool ModalStopper::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && IsModalWindow(watched)) {
    // From the window's own modal loop: a dialog rejected while it is being shown, before exec
    // runs its loop, would leave that loop waiting.
    QPointer<QWidget> window = static_cast<QWidget*>(watched);
    QTimer::singleShot(0, this, [window] {
      if (window && window->isVisible()) CloseAsEscape(window);
    });
  }
  return false;
}

}  // namespace vorlane
