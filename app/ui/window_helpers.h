// Helpers for the program's top-level windows.
#pragma once

#include <string_view>

class QIcon;
class QRect;
class QWidget;

namespace vorlane {

class SystemTray;

// True when a top-level window of that objectName exists, compared without case.
bool IsFormLoaded(std::string_view name);

// The primary screen's available area; empty without a screen.
QRect AvailableScreenArea();
// Moves the window so its frame is centred on the area.
void CentreOn(QWidget& window, const QRect& area);

// Restores or shows the window, raises and activates it; true when it is the active window after
// one event pass. When it is not (window managers may refuse focus), the window asks for attention.
bool ForceForeground(QWidget* window);

// "#N" names our icon :/icons/N.png; anything else gives a null icon.
QIcon IconFromResource(std::string_view resource);
// Sets the icon of the window and, when asked, of its top owner.
void SetWindowIcons(QWidget* window, std::string_view resource, bool alsoTopOwner);
void SetTrayIcon(SystemTray& tray, std::string_view resource);

// At least 3 characters with the first "@" not at the start; nothing else is tested.
bool IsValidEmail(std::string_view address);

}  // namespace vorlane
