#include "app/ui/pages/settings_pages.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <map>

#include "app/common/desktop_log.h"
#include "platform/text/text_compare.h"

namespace vorlane {
namespace {

struct Entry {
  SettingsPageHost* host;
  QPointer<QObject> window;
};

// The open settings windows by page name, without case.
std::map<std::string, Entry, IgnoreCaseLess>& SettingsWindows() {
  static std::map<std::string, Entry, IgnoreCaseLess> windows;
  return windows;
}

SettingsHostFactory*& InstalledHostFactory() {
  static SettingsHostFactory* factory = nullptr;
  return factory;
}

void Forget(const std::string& page, const QObject* window) {
  auto& windows = SettingsWindows();
  const auto it = windows.find(page);
  if (it != windows.end() && (it->second.window == window || it->second.window.isNull())) windows.erase(it);
}

}  // namespace

SettingsHostFactory* InstallSettingsHostFactory(SettingsHostFactory* factory) {
  SettingsHostFactory* previous = InstalledHostFactory();
  InstalledHostFactory() = factory;
  return previous;
}

SettingsPageHost* OpenSettingsPage(const std::string& page) {
  auto& windows = SettingsWindows();
  const auto it = windows.find(page);
  if (it == windows.end()) return nullptr;
  if (it->second.window.isNull()) {
    windows.erase(it);
    return nullptr;
  }
  return it->second.host;
}

void ShowSettingsPage(const std::string& page, int32_t modal) {
  if (SettingsPageHost* open = OpenSettingsPage(page)) {
    open->Activate();
    return;
  }
  SettingsPageHost* host = InstalledHostFactory() ? InstalledHostFactory()->CreateHost(page) : nullptr;
  if (host == nullptr || host->Window() == nullptr) {
    DesktopLog("Settings page " + page + " is not available");
    return;
  }
  QObject* window = host->Window();
  SettingsWindows()[page] = Entry{host, window};
  QObject::connect(window, &QObject::destroyed, [page, window] { Forget(page, window); });
  // A closed window is gone for ShowSettingsPage at once, before its deferred delete runs, so an
  // immediate reopen makes a new host.
  if (auto* dialog = qobject_cast<QDialog*>(window))
    QObject::connect(dialog, &QDialog::finished, [page, window] { Forget(page, window); });
  try {
    host->Load(page, modal);
  } catch (...) {
    // A host that could not make its page goes away with its entry.
    Forget(page, window);
    window->deleteLater();
    throw;
  }
}

}  // namespace vorlane
