// A tool-windows fake that records every call by name.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/engine/seams/tool_windows.h"

namespace vorlane::testing {

// Records every call by name; password prompts take queued answers (false when none is left).
class FakeToolWindows final : public ToolWindows {
 public:
  // A list of this fake's own, apart from the call log the engine fakes share, so order can be
  // checked among these calls but not against those.
  std::vector<std::string> calls;
  std::deque<bool> passwordAnswers;
  // Captions of the password prompts in the order shown. Prompts are kept here and do not appear
  // in calls.
  std::vector<std::string> prompts;
  // Set by the test alone; PasswordPrompt returns at once and never changes it.
  bool promptOpen = false;

  void Wizard() override { calls.push_back("Wizard"); }
  void GlobalSet() override { calls.push_back("GlobalSet"); }
  void AlertSet() override { calls.push_back("AlertSet"); }
  void OverlaySet() override { calls.push_back("OverlaySet"); }
  void ProfilesSet() override { calls.push_back("ProfilesSet"); }
  void Playback() override { calls.push_back("Playback"); }
  void Help() override { calls.push_back("Help"); }
  void PTZWindow() override { calls.push_back("PTZWindow"); }
  void UnloadPTZWindow() override { calls.push_back("UnloadPTZWindow"); }
  void MasksSet() override { calls.push_back("MasksSet"); }
  void MotionMap() override { calls.push_back("MotionMap"); }
  void StartupTips() override { calls.push_back("StartupTips"); }
  void DeviceWizard() override { calls.push_back("DeviceWizard"); }
  // Ignores the first two strings and notes only the caption. With one true queued, the first
  // prompt is accepted and the second is refused, so a test must queue an answer for each prompt
  // it wants to pass.
  bool PasswordPrompt(const std::string&, const std::string&, const std::string& caption) override {
    prompts.push_back(caption);
    bool answer = false;
    if (!passwordAnswers.empty()) {
      answer = passwordAnswers.front();
      passwordAnswers.pop_front();
    }
    return answer;
  }
  bool PasswordPromptOpen() const override { return promptOpen; }
  void CheckSchedule() override { calls.push_back("CheckSchedule"); }
  void CheckConsoleLink() override { calls.push_back("CheckConsoleLink"); }
  void InstallKeyboardHook() override { calls.push_back("InstallKeyboardHook"); }
  void RemoveKeyboardHook() override { calls.push_back("RemoveKeyboardHook"); }
};

}  // namespace vorlane::testing
