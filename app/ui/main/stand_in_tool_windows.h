// The tool windows until their issues land: each logs that it is not available and opens nothing;
// the schedule check is the housekeeping's once attached;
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
  void Wizard() override { NotAvailable("The set-up wizard"); }
  void GlobalSet() override { NotAvailable("The settings window"); }
  void AlertSet() override { NotAvailable("The alerts window"); }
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
  void Help() override { NotAvailable("The support window"); }
  void PTZWindow() override { NotAvailable("The PTZ window"); }
  void UnloadPTZWindow() override {}
  void MasksSet() override {
    if (windows_) windows_->MasksSet();
    else NotAvailable("The mask editor");
  }
  void MotionMap() override {
    if (windows_) windows_->MotionMap();
    else NotAvailable("The motion map window");
  }
  void StartupTips() override {}
  void DeviceWizard() override { NotAvailable("The video source wizard"); }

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
  ConsoleLink* console_ = nullptr;
  ToolWindowSet* windows_ = nullptr;
};

}  // namespace vorlane
