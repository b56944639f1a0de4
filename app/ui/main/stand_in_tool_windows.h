// The tool windows until their issues land: each logs that it is not available and opens nothing;
// the schedule check is the housekeeping's once attached;
// the password prompt is PasswordPrompt; the keyboard hook is the real one.
#pragma once

#include <functional>
#include <string>

#include "app/engine/seams/console_link.h"
#include "app/engine/seams/tool_windows.h"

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
  void AlertSet() override { NotAvailable("The alerts window"); }
  void OverlaySet() override { NotAvailable("The overlay settings window"); }
  void ProfilesSet() override { NotAvailable("The profile manager"); }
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
  void PTZWindow() override { NotAvailable("The PTZ window"); }
  void UnloadPTZWindow() override {}
  void MasksSet() override { NotAvailable("The mask editor"); }
  void MotionMap() override { NotAvailable("The motion map window"); }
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
  static void NotAvailable(const std::string& what);
  std::function<void()> openPlayback_;
  std::function<void()> openDeviceWizard_;
  std::function<void()> openHelp_;
  std::function<void()> openTips_;
  std::function<void()> openWizard_;
  std::function<void()> openSettings_;
  ConsoleLink* console_ = nullptr;
};

}  // namespace vorlane
