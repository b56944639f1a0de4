// The program-wide F1 key: opens the help page of the focused control or of one of its parents.
#pragma once

#include <string>

class QWidget;

namespace vorlane {

// "<ProgramFolder>/help/<name in lower case>.htm"; empty for a name that is not a bare file name.
std::string HelpFilePath(const std::string& objectName);

// Opens the help page of the widget or of the nearest parent that has one, with ShellOpen;
// without any, shows "Help unavailable". True when a page was handed to the desktop.
bool ShowHelpFor(QWidget* widget);

// Makes F1 open help in every window of the program (an event filter on the application).
// Needs a QApplication; installing twice keeps one filter.
void InstallHelpService();
void RemoveHelpService();

}  // namespace vorlane
