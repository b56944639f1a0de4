/*
 * Keeps what a notification-area icon shows and whether it is shown, and turns desktop activations
 * into mouse callbacks. The setters store their value first and then call Update, which reaches
 * ModifyIcon only while the icon is visible. A value set while hidden therefore waits in the
 * members until AddIcon runs, and the platform class reads it there through ShownIcon and
 * ToolTipText.
 */
#include "app/ui/windows/system_tray.h"

#include <QString>

#include "platform/core/errors.h"

namespace vorlane {

std::vector<TrayMouseEvent> TrayEventsFor(TrayActivation activation) {
  using E = TrayMouseEvent;
  switch (activation) {
    case TrayActivation::Trigger: return {{E::MouseDown, 1}, {E::MouseUp, 1}, {E::Click, 0}};
    case TrayActivation::Context: return {{E::MouseDown, 2}, {E::MouseUp, 2}, {E::Click, 0}};
    case TrayActivation::DoubleClick: return {{E::DblClick, 0}};
    case TrayActivation::Other: break;
  }
  return {};
}

void SystemTray::Attach(QObject* eventSink) {
  if (eventSink_ != nullptr) RaiseError(err::kInvalidCall);
  eventSink_ = eventSink;
}

void SystemTray::Detach() { eventSink_ = nullptr; }

void SystemTray::Show() {
  visible_ = true;
  AddIcon();
}

void SystemTray::Update() {
  if (visible_) ModifyIcon();
}

void SystemTray::Hide() {
  visible_ = false;
  DeleteIcon();
}

void SystemTray::SetVisible(bool visible) {
  // Show and Hide do not test the state themselves; this return keeps a repeated request from
  // adding or deleting the icon twice.
  if (visible == visible_) return;
  if (visible) Show();
  else Hide();
}

void SystemTray::SetIcon(const QIcon& icon) {
  if (icon.isNull()) RaiseError(err::kInvalidProperty);
  icon_ = icon;
  shownIcon_ = icon;
  Update();
}

void SystemTray::SetIconResource(const QIcon& loaded) {
  icon_ = QIcon();
  shownIcon_ = loaded;
  Update();
}

void SystemTray::SetToolTipText(const std::string& text) {
  // The cut counts UTF-16 units, not bytes: 63 two-byte letters stay whole at 126 bytes.
  toolTip_ = QString::fromStdString(text).left(63).toStdString();
  Update();
}

void SystemTray::Activated(TrayActivation activation, int shift, int x, int y) {
  for (const TrayMouseEvent& event : TrayEventsFor(activation)) {
    switch (event.kind) {
      case TrayMouseEvent::MouseDown:
        // An empty std::function would throw when called, so callbacks nobody has set are skipped.
        if (MouseDown) MouseDown(event.button, shift, x, y);
        break;
      case TrayMouseEvent::MouseUp:
        if (MouseUp) MouseUp(event.button, shift, x, y);
        break;
      case TrayMouseEvent::Click:
        if (Click) Click();
        break;
      case TrayMouseEvent::DblClick:
        if (DblClick) DblClick();
        break;
    }
  }
}

}  // namespace vorlane
