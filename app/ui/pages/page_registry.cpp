/*
 * Keeps one process-wide map from page key to factory, which the registering functions fill and
 * CreateSettingsPage reads. A key with an empty factory counts as not registered in every lookup.
 */
#include "app/ui/pages/page_registry.h"

#include <map>

#include "app/ui/pages/audio_advanced_pages.h"
#include "app/ui/pages/email_page.h"
#include "app/ui/pages/execute_page.h"
#include "app/ui/pages/ftp_page.h"
#include "app/ui/pages/connect_page.h"
#include "app/ui/pages/schedule_page.h"
#include "app/ui/pages/ptz_settings_page.h"
#include "app/ui/pages/security_pages.h"
#include "app/ui/pages/video_page.h"
#include "app/ui/pages/web_pages.h"
#include "platform/text/text_compare.h"

namespace vorlane {
namespace {

// The comparator makes "FTPSet" and "ftpset" the same key.
std::map<std::string, SettingsPageFactory, IgnoreCaseLess>& Pages() {
  static std::map<std::string, SettingsPageFactory, IgnoreCaseLess> pages;
  return pages;
}

}  // namespace

void RegisterSettingsPage(const std::string& key, SettingsPageFactory factory) {
  // Registering a known key again replaces its factory but keeps the spelling of the key that was
  // stored first.
  Pages()[key] = std::move(factory);
}

void UnregisterSettingsPage(const std::string& key) { Pages().erase(key); }

bool IsSettingsPageRegistered(const std::string& key) {
  const auto it = Pages().find(key);
  return it != Pages().end() && it->second;
}

std::vector<std::string> RegisteredSettingsPageKeys() {
  std::vector<std::string> keys;
  for (const auto& [key, factory] : Pages()) {
    if (factory) keys.push_back(key);
  }
  return keys;
}

std::unique_ptr<SettingsPanel> CreateSettingsPage(const std::string& key, const PageServices& services) {
  const auto it = Pages().find(key);
  // Calling an empty std::function would throw, so an empty factory gives nullptr just like an
  // unknown key.
  if (it == Pages().end() || !it->second) return nullptr;
  return it->second(services);
}

void RegisterBuiltInPages() {
  RegisterSecurityPages();
  RegisterConnectPage();
  RegisterVideoPage();
  RegisterAudioAndAdvancedPages();
  RegisterWebPages();
  RegisterSchedulePages();
  RegisterPTZPages();
  RegisterEmailPage();
  RegisterFTPPage();
  RegisterExecutePage();
}

}  // namespace vorlane
