/*
 * Passes calls on to whatever the program has attached. Without it the schedule, console link and
 * PTZ calls only write a log line, and the hook calls do nothing. Attached objects are held by
 * plain pointer, so they must outlive their use here.
 */
#include "app/ui/main/stand_in_tool_windows.h"

#include "app/common/daily_log.h"
#include "app/engine/seams/schedule_archive.h"
#include "app/ui/kit/keyboard_hook.h"
#include "app/ui/pages/password_prompt.h"

namespace vorlane {

void StandInToolWindows::NotAvailable(const std::string& what) { WriteLog(what + " is not available in this build"); }

void StandInToolWindows::CheckSchedule() {
  if (schedule_ != nullptr) schedule_->CheckSchedule();
  else NotAvailable("The schedule");
}

void StandInToolWindows::InstallKeyboardHook() {
  if (keyboardHook_ != nullptr) keyboardHook_->Install();
}

void StandInToolWindows::CheckConsoleLink() {
  if (console_) console_->CheckConsoleLink();
  else NotAvailable("The console link");
}

void StandInToolWindows::RemoveKeyboardHook() {
  if (keyboardHook_ != nullptr) keyboardHook_->Remove();
}

bool StandInToolWindows::PasswordPrompt(const std::string& userName, const std::string& password,
                                        const std::string& caption) {
  // The qualified name reaches the class; unqualified, this method of the same name would hide it.
  return vorlane::PasswordPrompt::Ask(userName, password, caption);
}

bool StandInToolWindows::PasswordPromptOpen() const { return vorlane::PasswordPrompt::IsOpen(); }

}  // namespace vorlane

namespace vorlane {

// Runs the callback given to AttachPTZWindow; an empty one counts as not attached.
void StandInToolWindows::PTZWindow() {
  if (showPTZ_) showPTZ_();
  else NotAvailable("The PTZ window");
}

}  // namespace vorlane
