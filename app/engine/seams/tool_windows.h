// The settings, tool and help windows that the main window and the profile load open, the password
// prompt, the schedule and console checks and the keyboard hook. Widgets-free.
#pragma once

#include <string>

namespace vorlane {

class ToolWindows {
 public:
  virtual ~ToolWindows() = default;

  // Shown without blocking.
  virtual void Wizard() = 0;
  virtual void GlobalSet() = 0;
  virtual void AlertSet() = 0;
  virtual void OverlaySet() = 0;
  virtual void ProfilesSet() = 0;
  virtual void Playback() = 0;
  virtual void Help() = 0;
  virtual void PTZWindow() = 0;
  // Closes the PTZ pad when it is open.
  virtual void UnloadPTZWindow() = 0;
  // The mask editor and the motion map window.
  virtual void MasksSet() = 0;
  virtual void MotionMap() = 0;
  virtual void StartupTips() = 0;
  // Modal: the video source wizard, which may set the source.
  virtual void DeviceWizard() = 0;

  // Modal: true when the password entered equals the expected one (an empty one accepts any).
  virtual bool PasswordPrompt(const std::string& userName, const std::string& password,
                              const std::string& caption) = 0;
  virtual bool PasswordPromptOpen() const = 0;

  virtual void CheckSchedule() = 0;
  virtual void CheckConsoleLink() = 0;
  virtual void InstallKeyboardHook() = 0;
  virtual void RemoveKeyboardHook() = 0;
};

}  // namespace vorlane
