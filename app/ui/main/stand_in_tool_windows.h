// The tool windows until their issues land: each logs that it is not available and opens nothing;
// the schedule check is the housekeeping's once attached; the PTZ pad is the one attached;
// the password prompt is PasswordPrompt; the keyboard hook is the real one.
#pragma once

#include <functional>
#include <string>

#include "app/engine/seams/console_link.h"
#include "app/engine/seams/tool_windows.h"
#include "app/ui/tools/tool_window_set.h"

namespace vorlane {

class KeyboardHook;
class ScheduleArchive;

class StandInToolWindows final : public ToolWindows {
 public:
  void Wizard() override {
    if (openWizard_) openWizard_();
    else NotAvailable("The set-up wizard");
  }
  void SetWizardOpener(std::function<void()> open) { openWizard_ = std::move(open); }
  void GlobalSet() override {
    if (openSettings_) openSettings_();
    else NotAvailable("The settings window");
  }
  // What the Settings button opens.
  void SetSettingsOpener(std::function<void()> open) { openSettings_ = std::move(open); }
  void AlertSet() override {
    if (openAlerts_) openAlerts_();
    else NotAvailable("The alerts window");
  }
  // What "Aler&ts" opens.
  void SetAlertsOpener(std::function<void()> open) { openAlerts_ = std::move(open); }
  void OverlaySet() override {
    if (windows_) windows_->OverlaySet();
    else NotAvailable("The overlay settings window");
  }
  void ProfilesSet() override {
    if (windows_) windows_->ProfilesSet();
    else NotAvailable("The profile manager");
  }
  // The real tool windows, once the program has made them.
  void AttachToolWindows(ToolWindowSet* windows) { windows_ = windows; }
  void Playback() override {
    if (openPlayback_) openPlayback_();
    else NotAvailable("The playback window");
  }
  // What "&Playback" opens.
  void SetPlaybackOpener(std::function<void()> open) { openPlayback_ = std::move(open); }
  void Help() override {
    if (openHelp_) openHelp_();
    else NotAvailable("The support window");
  }
  void SetHelpOpener(std::function<void()> open) { openHelp_ = std::move(open); }
  // The PTZ pad given to AttachPTZWindow.
  void PTZWindow() override;
  void UnloadPTZWindow() override {
    if (unloadPTZ_) unloadPTZ_();
  }
  void AttachPTZWindow(std::function<void()> show, std::function<void()> unload) {
    showPTZ_ = std::move(show);
    unloadPTZ_ = std::move(unload);
  }
  void MasksSet() override {
    if (windows_) windows_->MasksSet();
    else NotAvailable("The mask editor");
  }
  void MotionMap() override {
    if (windows_) windows_->MotionMap();
    else NotAvailable("The motion map window");
  }
  void StartupTips() override {
    if (openTips_) openTips_();
  }
  void SetStartupTipsOpener(std::function<void()> open) { openTips_ = std::move(open); }
  void DeviceWizard() override {
    if (openDeviceWizard_) openDeviceWizard_();
    else NotAvailable("The video source wizard");
  }
  void SetDeviceWizardOpener(std::function<void()> open) { openDeviceWizard_ = std::move(open); }

  bool PasswordPrompt(const std::string& userName, const std::string& password, const std::string& caption) override;
  bool PasswordPromptOpen() const override;

  // The housekeeping's schedule check once attached.
  void CheckSchedule() override;
  // The console link's check, once the program has made the link.
  void AttachConsole(ConsoleLink& console) { console_ = &console; }
  void CheckConsoleLink() override;
  // Install and remove the hook given to AttachKeyboardHook; nothing without one.
  void InstallKeyboardHook() override;
  void RemoveKeyboardHook() override;
  void AttachKeyboardHook(KeyboardHook* hook) { keyboardHook_ = hook; }
  void AttachSchedule(ScheduleArchive* schedule) { schedule_ = schedule; }

 private:
  KeyboardHook* keyboardHook_ = nullptr;
  ScheduleArchive* schedule_ = nullptr;
  std::function<void()> showPTZ_;
  std::function<void()> unloadPTZ_;
  static void NotAvailable(const std::string& what);
  std::function<void()> openPlayback_;
  std::function<void()> openDeviceWizard_;
  std::function<void()> openHelp_;
  std::function<void()> openTips_;
  std::function<void()> openWizard_;
  std::function<void()> openSettings_;
  std::function<void()> openAlerts_;
  ConsoleLink* console_ = nullptr;
  ToolWindowSet* windows_ = nullptr;
};

}  // namespace vorlane
