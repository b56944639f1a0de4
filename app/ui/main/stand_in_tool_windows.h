// The tool windows until their issues land: each logs that it is not available and opens nothing;
// the PTZ pad is the one attached;
// the password prompt is PasswordPrompt; the keyboard hook is the real one.
#pragma once

#include <functional>
#include <string>

#include "app/engine/seams/tool_windows.h"

namespace vorlane {

class KeyboardHook;

class StandInToolWindows final : public ToolWindows {
 public:
  void Wizard() override { NotAvailable("The set-up wizard"); }
  void GlobalSet() override { NotAvailable("The settings window"); }
  void AlertSet() override { NotAvailable("The alerts window"); }
  void OverlaySet() override { NotAvailable("The overlay settings window"); }
  void ProfilesSet() override { NotAvailable("The profile manager"); }
  void Playback() override { NotAvailable("The playback window"); }
  void Help() override { NotAvailable("The support window"); }
  // The PTZ pad given to AttachPTZWindow.
  void PTZWindow() override;
  void UnloadPTZWindow() override {
    if (unloadPTZ_) unloadPTZ_();
  }
  void AttachPTZWindow(std::function<void()> show, std::function<void()> unload) {
    showPTZ_ = std::move(show);
    unloadPTZ_ = std::move(unload);
  }
  void MasksSet() override { NotAvailable("The mask editor"); }
  void MotionMap() override { NotAvailable("The motion map window"); }
  void StartupTips() override {}
  void DeviceWizard() override { NotAvailable("The video source wizard"); }

  bool PasswordPrompt(const std::string& userName, const std::string& password, const std::string& caption) override;
  bool PasswordPromptOpen() const override;

  void CheckSchedule() override { NotAvailable("The schedule"); }
  void CheckConsoleLink() override { NotAvailable("The console link"); }
  // Install and remove the hook given to AttachKeyboardHook; nothing without one.
  void InstallKeyboardHook() override;
  void RemoveKeyboardHook() override;
  void AttachKeyboardHook(KeyboardHook* hook) { keyboardHook_ = hook; }

 private:
  KeyboardHook* keyboardHook_ = nullptr;
  std::function<void()> showPTZ_;
  std::function<void()> unloadPTZ_;
  static void NotAvailable(const std::string& what);
};

}  // namespace vorlane
