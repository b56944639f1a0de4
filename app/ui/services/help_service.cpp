/*
 * Finds the help page for a widget and hands it to the desktop. An event filter on the application
 * catches F1 and passes the focused widget to ShowHelpFor, which climbs the parents until
 * HelpPageOf finds a page that exists on disk. A page comes from a window's object name or from a
 * context number looked up in a table. The filter is held in one guarded pointer, so it is
 * installed at most once at a time.
 */
#include "app/ui/services/help_service.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "app/common/message_box.h"
#include "app/ui/services/shell_open.h"
#include "platform/files/files.h"

namespace vorlane {

namespace {

struct HelpContext {
  int32_t context;
  const char* page;
};

// The help context numbers of the settings window's tabs and of the settings pages, and their
// pages, named after the pages' object names.
constexpr HelpContext kHelpContextPages[] = {
    {30, "videoset"},         {33, "schedset"},         {34, "globalset-archive"}, {38, "htmlset"},
    {39, "globalset-timespan"}, {42, "advancedset"},    {43, "securityset"},       {46, "globalset-general"},
    {47, "globalset-mode"},   {48, "connectset"},       {49, "ptzset"},            {310, "ftpset"},
    {311, "emailset"},        {312, "executeset"},      {313, "audioset"},         {421, "httpserverset"},
};

std::string LowerName(const std::string& name) { return QString::fromStdString(name).toLower().toStdString(); }

class HelpKeyFilter final : public QObject {
 public:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Only plain F1 counts; with Shift or another modifier the key goes on to the program.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
    // Key events reach the window first and then the focused widget: act once, on the widget.
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (widget == nullptr) return false;
    ShowHelpFor(widget);
    // Consuming the event keeps it from travelling on to the parent widgets, where the filter
    // would open help again.
    return true;
  }
};

// A QPointer becomes null when its object is deleted, whether by the application or by
// RemoveHelpService, so a later install can create a new filter.
QPointer<HelpKeyFilter>& Filter() {
  static QPointer<HelpKeyFilter> filter;
  return filter;
}

}  // namespace

std::string HelpFilePath(const std::string& objectName) {
  const std::string name = LowerName(objectName) + ".htm";
  // The check comes before the name is joined to the folder. An empty object name is tested
  // separately, as it would otherwise become ".htm".
  if (objectName.empty() || !IsBareFileName(name)) return {};
  return ProgramFolder() + "help/" + name;
}

std::vector<std::string> HelpFolders() {
  std::vector<std::string> folders{ProgramFolder() + "help/"};
  if (QCoreApplication::instance() != nullptr) {
    folders.push_back(QCoreApplication::applicationDirPath().toStdString() + "/help/");
  }
  return folders;
}

std::string FindHelpPage(const std::string& page) {
  const std::string name = page + ".htm";
  if (page.empty() || !IsBareFileName(name)) return {};
  for (const std::string& folder : HelpFolders()) {
    // The first match wins, so the order of HelpFolders decides which copy of a page is opened.
    if (FileExists(folder + name)) return folder + name;
  }
  return {};
}

std::string HelpPageForContext(int32_t context) {
  for (const HelpContext& entry : kHelpContextPages) {
    if (entry.context == context) return entry.page;
  }
  return {};
}

std::vector<int32_t> HelpContexts() {
  std::vector<int32_t> contexts;
  for (const HelpContext& entry : kHelpContextPages) contexts.push_back(entry.context);
  return contexts;
}

std::string HelpPageOf(const QWidget& widget) {
  if (widget.isWindow()) {
    const std::string own = LowerName(widget.objectName().toStdString());
    if (!FindHelpPage(own).empty()) return own;
  }
  // A missing property converts to 0, which the table does not list, so the page stays empty. A
  // value of 49 gives "ptzset", returned only if its file is found.
  const std::string ofContext = HelpPageForContext(widget.property("HelpContextID").toInt());
  return FindHelpPage(ofContext).empty() ? std::string() : ofContext;
}

bool ShowHelpFor(QWidget* widget) {
  // parentWidget also leads from a dialog to the window that owns it, so the search can go beyond
  // the widget's own window.
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    const std::string page = HelpPageOf(*w);
    if (!page.empty()) {
      ShellOpen(FindHelpPage(page));
      return true;
    }
  }
  ShowMessage("Help unavailable", msgbox::kInformation);
  return false;
}

bool ShowHelpContents() {
  const std::string path = FindHelpPage("index");
  if (path.empty()) {
    ShowMessage("Help unavailable", msgbox::kInformation);
    return false;
  }
  ShellOpen(path);
  return true;
}

void InstallHelpService() {
  if (Filter() != nullptr) return;
  Filter() = new HelpKeyFilter;
  // The application owns the filter and deletes it at exit if it is still installed.
  Filter()->setParent(qApp);
  qApp->installEventFilter(Filter());
}

void RemoveHelpService() {
  // Deleting the filter also takes it off the application; without one this deletes null, which
  // does nothing.
  delete Filter().data();
}

}  // namespace vorlane
