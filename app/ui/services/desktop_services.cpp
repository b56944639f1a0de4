/*
 * Picks the on-screen or the headless set of services by Qt's platform name and installs it for
 * the whole program.
 */
#include "app/ui/services/desktop_services.h"

#include <QGuiApplication>

#include "app/ui/services/file_dialogs.h"
#include "app/ui/services/help_service.h"
#include "app/common/message_box.h"
#include "app/ui/services/qt_file_dialogs.h"
#include "app/ui/services/qt_message_service.h"
#include "app/ui/services/text_prompt.h"

namespace vorlane {

bool IsHeadlessPlatform() {
  const QString platform = QGuiApplication::platformName();
  return platform == "offscreen" || platform == "minimal";
}

void InstallDesktopServices() {
  // The installers take plain pointers, so these objects are static to outlive this call.
  static QtMessageService messages;
  static QtFileDialogs dialogs;
  static HeadlessMessageService headlessMessages;
  static HeadlessFileDialogs headlessDialogs;
  static QtTextPrompt prompts;
  static HeadlessTextPrompt headlessPrompts;
  if (IsHeadlessPlatform()) {
    InstallMessageService(&headlessMessages);
    InstallFileDialogs(&headlessDialogs);
    InstallTextPromptService(&headlessPrompts);
  } else {
    InstallMessageService(&messages);
    InstallFileDialogs(&dialogs);
    InstallTextPromptService(&prompts);
  }
  // F1 help is installed on both kinds of platform; its message box goes through the service
  // chosen above.
  InstallHelpService();
}

}  // namespace vorlane
