#include "app/ui/main/stand_in_tool_windows.h"

#include "app/common/daily_log.h"
#include "app/ui/main/password_dialog.h"

namespace vorlane {

void StandInToolWindows::NotAvailable(const std::string& what) { WriteLog(what + " is not available in this build"); }

void StandInToolWindows::CheckConsoleLink() {
  if (console_) console_->CheckConsoleLink();
  else NotAvailable("The console link");
}

bool StandInToolWindows::PasswordPrompt(const std::string& userName, const std::string& password,
                                        const std::string& caption) {
  promptOpen_ = true;
  bool accepted = PromptForPassword(userName, password, caption);
  promptOpen_ = false;
  return accepted;
}

}  // namespace vorlane
