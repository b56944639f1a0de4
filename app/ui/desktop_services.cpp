/*
 * Picks the windowed or the headless set of message, file dialog and text prompt services by the
 * Qt platform name.
 */
#include "app/ui/desktop_services.h"

#include <QGuiApplication>

#include "app/ui/file_dialogs.h"
#include "app/ui/help_service.h"
#include "app/common/message_box.h"
#include "app/ui/qt_file_dialogs.h"
#include "app/ui/qt_message_service.h"
#include "app/ui/text_prompt.h"

namespace vorlane {

bool IsHeadlessPlatform() {
  // The name is empty until the application object exists, and an empty name would select the
  // windowed set.
  const QString platform = QGuiApplication::platformName();
  return platform == "offscreen" || platform == "minimal";
}

void InstallDesktopServices() {
  // Static, because the install calls take pointers that must stay valid after this function
  // returns.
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
  InstallHelpService();
}

}  // namespace vorlane
