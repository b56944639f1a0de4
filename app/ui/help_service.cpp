/*
 * Turns F1 into a help page named after a widget. One event filter on the application catches the
 * key and passes the widget to ShowHelpFor, which climbs the parent chain until HelpFilePath
 * yields a file that exists. Installing and removing work on the single pointer held by Filter().
 */
#include "app/ui/help_service.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "app/common/message_box.h"
#include "app/ui/shell_open.h"
#include "platform/files.h"

namespace vorlane {

namespace {

class HelpKeyFilter final : public QObject {
 public:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
    // Key events reach the window first and then the focused widget: act once, on the widget.
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (widget == nullptr) return false;
    ShowHelpFor(widget);
    // Taking the event keeps Qt from offering the same key to the parent widgets, which would
    // bring it through this filter again.
    return true;
  }
};

// The QPointer turns null when the filter is destroyed, by RemoveHelpService or by qApp as its
// parent, so a later install can start afresh.
QPointer<HelpKeyFilter>& Filter() {
  static QPointer<HelpKeyFilter> filter;
  return filter;
}

}  // namespace

std::string HelpFilePath(const std::string& objectName) {
  const std::string name = QString::fromStdString(objectName).toLower().toStdString() + ".htm";
  // The emptiness test is on objectName because name would already be ".htm".
  if (objectName.empty() || !IsBareFileName(name)) return {};
  return ProgramFolder() + "help/" + name;
}

bool ShowHelpFor(QWidget* widget) {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    const std::string path = HelpFilePath(w->objectName().toStdString());
    if (!path.empty() && FileExists(path)) {
      ShellOpen(path);
      return true;
    }
  }
  ShowMessage("Help unavailable", msgbox::kInformation);
  return false;
}

void InstallHelpService() {
  if (Filter() != nullptr) return;
  Filter() = new HelpKeyFilter;
  Filter()->setParent(qApp);
  qApp->installEventFilter(Filter());
}

void RemoveHelpService() {
  delete Filter().data();
}

}  // namespace vorlane
