// One settings window per page name: ShowSettingsPage opens a new host window for a page or
// brings the open one to the front. Hosts come from the installed SettingsHostFactory.
// Widgets-free.
#pragma once

#include <cstdint>
#include <string>

class QObject;

namespace vorlane {

// A window that hosts one settings page.
class SettingsPageHost {
 public:
  virtual ~SettingsPageHost() = default;
  // The window; its destruction, or for a dialog its closing, drops the host's entry.
  virtual QObject* Window() = 0;
  // Creates the page, fills and shows the window, modal when modal is 1. Errors reach the caller.
  virtual void Load(const std::string& page, int32_t modal) = 0;
  // Gives the open window the focus.
  virtual void Activate() = 0;
};

class SettingsHostFactory {
 public:
  virtual ~SettingsHostFactory() = default;
  // A new host for the page, owned by its window; nullptr when the page is not available.
  virtual SettingsPageHost* CreateHost(const std::string& page) = 0;
};

// Installs the factory and returns the previous one; the caller keeps ownership. Without one no
// page is available.
SettingsHostFactory* InstallSettingsHostFactory(SettingsHostFactory* factory);

// Modal is 1 for a modal window, 0 otherwise. An unavailable page logs
// "Settings page <name> is not available" and opens nothing.
void ShowSettingsPage(const std::string& page, int32_t modal = 0);

// The open host of the page (name without case), or nullptr.
SettingsPageHost* OpenSettingsPage(const std::string& page);

}  // namespace vorlane
