// The program's help: HTML pages under help/, opened in the desktop's browser by F1, by the
// "More info..." links and by the support window's "&Help Files".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace vorlane {

// The page of the window with that object name: "<ProgramFolder>/help/<name in lower case>.htm";
// empty for a name that is not a bare file name.
std::string HelpFilePath(const std::string& objectName);

// Where the pages are looked for, in order: the program folder's help/ (pages put there replace the
// built-in ones), then help/ beside the program's executable, where the build puts them.
std::vector<std::string> HelpFolders();

// The path of "<page>.htm" in the first help folder that has it; empty when none has.
std::string FindHelpPage(const std::string& page);

// The page (without ".htm") of a help context number that windows and settings pages carry; empty
// for a number without a page.
std::string HelpPageForContext(int32_t context);
// Every help context number that has a page.
std::vector<int32_t> HelpContexts();

// The page a widget's help is: for a window, its object name's page when that exists; else the page
// of its "HelpContextID" property; empty when it has neither.
std::string HelpPageOf(const QWidget& widget);

// Opens the help page of the widget or of the nearest parent that has one, with ShellOpen;
// without any, shows "Help unavailable". True when a page was handed to the desktop.
bool ShowHelpFor(QWidget* widget);

// Opens the contents page, "index.htm"; "Help unavailable" without it.
bool ShowHelpContents();

// Makes F1 open help in every window of the program (an event filter on the application).
// Needs a QApplication; installing twice keeps one filter.
void InstallHelpService();
void RemoveHelpService();

}  // namespace vorlane
