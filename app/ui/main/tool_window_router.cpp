/*
 * Forwards engine calls to whichever collaborator has been attached. The schedule, the console
 * link and the PTZ window log a line when theirs is absent, while the keyboard hook calls then do
 * nothing.
 */
#include "app/ui/main/tool_window_router.h"

#include "app/common/daily_log.h"
#include "app/engine/seams/schedule_archive.h"
#include "app/ui/kit/keyboard_hook.h"
#include "app/ui/pages/password_prompt.h"

namespace vorlane {

void ToolWindowRouter::NotAvailable(const std::string& what) { WriteLog(what + " is not available in this build"); }

void ToolWindowRouter::CheckSchedule() {
  if (schedule_ != nullptr) schedule_->CheckSchedule();
  else NotAvailable("The schedule");
}

void ToolWindowRouter::InstallKeyboardHook() {
  if (keyboardHook_ != nullptr) keyboardHook_->Install();
}

void ToolWindowRouter::CheckConsoleLink() {
  if (console_) console_->CheckConsoleLink();
  else NotAvailable("The console link");
}

void ToolWindowRouter::RemoveKeyboardHook() {
  if (keyboardHook_ != nullptr) keyboardHook_->Remove();
}

bool ToolWindowRouter::PasswordPrompt(const std::string& userName, const std::string& password,
                                        const std::string& caption) {
  // The namespace is spelled out because inside this class the plain name PasswordPrompt means
  // this method, not the dialog class.
  return vorlane::PasswordPrompt::Ask(userName, password, caption);
}

bool ToolWindowRouter::PasswordPromptOpen() const { return vorlane::PasswordPrompt::IsOpen(); }

}  // namespace vorlane

namespace vorlane {

void ToolWindowRouter::PTZWindow() {
  if (showPTZ_) showPTZ_();
  else NotAvailable("The PTZ window");
}

}  // namespace vorlane
