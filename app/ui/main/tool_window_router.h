// Routes the engine's tool-window calls to what the program attached: the openers of the wizards,
// settings, alerts, playback, help and tips windows, the tool window set, the PTZ pad, the
// housekeeping's schedule check, the console link and the keyboard hook. A call with nothing
// attached logs that the window is not available and opens nothing; the password prompt is
// PasswordPrompt.
#pragma once

#include <functional>
#include <string>

#include "app/engine/seams/console_link.h"
#include "app/engine/seams/tool_windows.h"
#include "app/ui/tools/tool_window_set.h"

namespace vorlane {

class KeyboardHook;
class ScheduleArchive;

class ToolWindowRouter final : public ToolWindows {
 public:
  void Wizard() override { Open(openWizard_, "The set-up wizard"); }
  void SetWizardOpener(std::function<void()> open) { openWizard_ = std::move(open); }
  void GlobalSet() override { Open(openSettings_, "The settings window"); }
  // What the Settings button opens.
  void SetSettingsOpener(std::function<void()> open) { openSettings_ = std::move(open); }
  void AlertSet() override { Open(openAlerts_, "The alerts window"); }
  // What "Aler&ts" opens.
  void SetAlertsOpener(std::function<void()> open) { openAlerts_ = std::move(open); }
  void OverlaySet() override { OpenInSet(&ToolWindowSet::OverlaySet, "The overlay settings window"); }
  void ProfilesSet() override { OpenInSet(&ToolWindowSet::ProfilesSet, "The profile manager"); }
  // The real tool windows, once the program has made them.
  void AttachToolWindows(ToolWindowSet* windows) { windows_ = windows; }
  void Playback() override { Open(openPlayback_, "The playback window"); }
  // What "&Playback" opens.
  void SetPlaybackOpener(std::function<void()> open) { openPlayback_ = std::move(open); }
  void Help() override { Open(openHelp_, "The support window"); }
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
  void MasksSet() override { OpenInSet(&ToolWindowSet::MasksSet, "The mask editor"); }
  void MotionMap() override { OpenInSet(&ToolWindowSet::MotionMap, "The motion map window"); }
  void StartupTips() override {
    if (openTips_) openTips_();
  }
  void SetStartupTipsOpener(std::function<void()> open) { openTips_ = std::move(open); }
  void DeviceWizard() override { Open(openDeviceWizard_, "The video source wizard"); }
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
  // Runs the opener, or logs that `what` is not available when there is none.
  static void Open(const std::function<void()>& opener, const char* what) {
    if (opener) opener();
    else NotAvailable(what);
  }
  // Opens the window of the attached tool window set, or logs that `what` is not available.
  void OpenInSet(void (ToolWindowSet::*open)(), const char* what) {
    if (windows_) (windows_->*open)();
    else NotAvailable(what);
  }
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
