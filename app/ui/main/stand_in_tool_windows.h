// The tool windows until their issues land: each logs that it is not available and opens nothing;
// the password prompt is a small modal dialog.
#pragma once

#include <string>

#include "app/engine/seams/console_link.h"
#include "app/engine/seams/tool_windows.h"

namespace vorlane {

class StandInToolWindows final : public ToolWindows {
 public:
  void Wizard() override { NotAvailable("The set-up wizard"); }
  void GlobalSet() override { NotAvailable("The settings window"); }
  void AlertSet() override { NotAvailable("The alerts window"); }
  void OverlaySet() override { NotAvailable("The overlay settings window"); }
  void ProfilesSet() override { NotAvailable("The profile manager"); }
  void Playback() override { NotAvailable("The playback window"); }
  void Help() override { NotAvailable("The support window"); }
  void PTZWindow() override { NotAvailable("The PTZ window"); }
  void UnloadPTZWindow() override {}
  void MasksSet() override { NotAvailable("The mask editor"); }
  void MotionMap() override { NotAvailable("The motion map window"); }
  void StartupTips() override {}
  void DeviceWizard() override { NotAvailable("The video source wizard"); }

  bool PasswordPrompt(const std::string& userName, const std::string& password, const std::string& caption) override;
  bool PasswordPromptOpen() const override { return promptOpen_; }

  void CheckSchedule() override { NotAvailable("The schedule"); }
  // The console link's check, once the program has made the link.
  void AttachConsole(ConsoleLink& console) { console_ = &console; }
  void CheckConsoleLink() override;
  void InstallKeyboardHook() override {}
  void RemoveKeyboardHook() override {}

 private:
  static void NotAvailable(const std::string& what);
  bool promptOpen_ = false;
  ConsoleLink* console_ = nullptr;
};

}  // namespace vorlane
