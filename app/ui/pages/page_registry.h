// Settings pages by key ("SecuritySet", "VideoSet", ...), keys compared ignoring case. Each page
// family registers its factories through an explicit function that the program calls.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/pages/settings_panel.h"

namespace vorlane {

class AlertJobs;
class CaptureSource;
class ConsoleLink;
class Dialer;
class MainWindowControl;
class MonitoringEngine;
class PTZController;
class Settings;
class ToolWindows;
class Triggers;
class VideoWindows;
class WebServer;

// What a page may work with; a pointer left null is not available (tests fill what they need).
struct PageServices {
  Settings* settings = nullptr;
  MainWindowControl* main = nullptr;
  MonitoringEngine* engine = nullptr;
  CaptureSource* capture = nullptr;
  VideoWindows* video = nullptr;
  WebServer* web = nullptr;
  PTZController* ptz = nullptr;
  ToolWindows* tools = nullptr;
  Triggers* triggers = nullptr;
  ConsoleLink* console = nullptr;
  Dialer* dialer = nullptr;
  AlertJobs* alerts = nullptr;
};

using SettingsPageFactory = std::function<std::unique_ptr<SettingsPanel>(const PageServices&)>;

// Registers (or replaces) the factory of a page key.
void RegisterSettingsPage(const std::string& key, SettingsPageFactory factory);
void UnregisterSettingsPage(const std::string& key);
bool IsSettingsPageRegistered(const std::string& key);
// The keys of every registered page, in order ignoring case.
std::vector<std::string> RegisteredSettingsPageKeys();
// A new page, or nullptr when no page has the key.
std::unique_ptr<SettingsPanel> CreateSettingsPage(const std::string& key, const PageServices& services);

// Registers every page of the program that exists so far.
void RegisterBuiltInPages();

}  // namespace vorlane
