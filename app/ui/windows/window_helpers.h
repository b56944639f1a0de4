// Helpers for the program's top-level windows.
#pragma once

#include <string_view>

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QIcon;
class QWidget;

namespace vorlane {

class SystemTray;

// True when a top-level window of that objectName exists, compared without case.
bool IsFormLoaded(std::string_view name);

// The primary screen's available area; empty without a screen.
QRect AvailableScreenArea();
// Moves the window so its frame is centred on the area.
void CentreOn(QWidget& window, const QRect& area);

// A window's stored place: the top-left corner of its inner area (the client area), which the
// window system places as asked whether or not it knows the frame yet.
QPoint InnerPlace(const QWidget& window);
// Puts the window's inner area at the stored place, moved so that its frame comes onto a screen
// when its title bar would be on none (see PlaceOnScreens).
void RestoreInnerPlace(QWidget& window, QPoint place);
// Moves the window's frame to the place, or onto a screen as PlaceOnScreens says.
void PlaceFrame(QWidget& window, QPoint framePlace);
// The place for a frame of that size: the place itself while at least 50 pixels of the frame's top
// edge (or all of it, when narrower) lie on one of the areas; otherwise the place moved the least
// way into the area nearest to it, the frame's top-left corner kept inside. No areas: the place.
QPoint PlaceOnScreens(QPoint place, QSize frame, const QList<QRect>& areas);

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
