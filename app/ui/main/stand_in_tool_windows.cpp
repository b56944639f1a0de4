#include "app/ui/main/stand_in_tool_windows.h"

#include "app/common/daily_log.h"
#include "app/ui/kit/keyboard_hook.h"
#include "app/ui/pages/password_prompt.h"

namespace vorlane {

void StandInToolWindows::NotAvailable(const std::string& what) { WriteLog(what + " is not available in this build"); }

void StandInToolWindows::InstallKeyboardHook() {
  if (keyboardHook_ != nullptr) keyboardHook_->Install();
}

void StandInToolWindows::RemoveKeyboardHook() {
  if (keyboardHook_ != nullptr) keyboardHook_->Remove();
}

bool StandInToolWindows::PasswordPrompt(const std::string& userName, const std::string& password,
                                        const std::string& caption) {
  return vorlane::PasswordPrompt::Ask(userName, password, caption);
}

bool StandInToolWindows::PasswordPromptOpen() const { return vorlane::PasswordPrompt::IsOpen(); }

}  // namespace vorlane

namespace vorlane {

void StandInToolWindows::PTZWindow() {
  if (showPTZ_) showPTZ_();
  else NotAvailable("The PTZ window");
}

}  // namespace vorlane
