/*
 * Places, finds and activates top-level windows, and loads icons from the program's resources. The
 * placing functions share PlaceOnScreens, which works on plain rectangles: callers collect the
 * screen areas, pass a frame position and size, and move the window to the answer. The icon
 * setters go through IconFromResource and leave the present icon alone when it gives a null one.
 */
#include "app/ui/windows/window_helpers.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QWidget>
#include <QStyle>

#include <algorithm>
#include <climits>

#include "app/ui/windows/system_tray.h"
#include "platform/text/text_compare.h"

namespace vorlane {

QRect AvailableScreenArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

namespace {

// From the frame's top-left corner to the inner area's; a frame not known yet (the window was
// never shown) counts as a title bar of the style's height.
QPoint FrameOffset(const QWidget& window) {
  const QPoint offset = window.geometry().topLeft() - window.frameGeometry().topLeft();
  // A zero offset on a visible window is taken as measured, meaning no frame; on a hidden one it
  // only means that nothing has been measured.
  if (!offset.isNull() || window.isVisible()) return offset;
  return {0, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window)};
}

QList<QRect> ScreenAreas() {
  QList<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) areas.append(screen->availableGeometry());
  return areas;
}

}  // namespace

QPoint InnerPlace(const QWidget& window) { return window.geometry().topLeft(); }

void RestoreInnerPlace(QWidget& window, QPoint place) {
  const QPoint offset = FrameOffset(window);
  // The side border counts twice in the width and once more as the bottom border. With an offset
  // of (8, 31), an inner area of 400x300 gives a frame of 416x339.
  const QSize frame = window.size() + QSize(2 * offset.x(), offset.y() + offset.x());
  // The inner area is placed, not the frame: a window manager that has not measured the frame yet
  // would otherwise put the inner area where the frame was asked for.
  window.setGeometry(QRect(PlaceOnScreens(place - offset, frame, ScreenAreas()) + offset, window.size()));
}

void PlaceFrame(QWidget& window, QPoint framePlace) {
  window.move(PlaceOnScreens(framePlace, window.frameGeometry().size(), ScreenAreas()));
}

QPoint PlaceOnScreens(QPoint place, QSize frame, const QList<QRect>& areas) {
  if (areas.isEmpty()) return place;
  const int grip = std::min(frame.width(), 50);
  for (const QRect& area : areas) {
    // Width of the strip shared with the area, negative when they lie apart. A 400 wide frame at x
    // = -360 on an area from 0 to 1920 shares 40 pixels, less than the grip of 50, so it is moved.
    const int overlap = std::min(place.x() + frame.width(), area.x() + area.width()) - std::max(place.x(), area.x());
    if (place.y() >= area.top() && place.y() <= area.bottom() && overlap >= grip) return place;
  }
  // The nearest area, by how far the frame's top-left corner lies outside it.
  const QRect* nearest = &areas.front();
  long long nearestDistance = LLONG_MAX;
  for (const QRect& area : areas) {
    // At most one of the two differences is positive; between the edges the 0 wins. The squares
    // are computed as long long because they can exceed an int.
    const long long dx = std::max({area.left() - place.x(), 0, place.x() - area.right()});
    const long long dy = std::max({area.top() - place.y(), 0, place.y() - area.bottom()});
    // The strict comparison lets the earlier area win a tie.
    if (dx * dx + dy * dy < nearestDistance) {
      nearestDistance = dx * dx + dy * dy;
      nearest = &area;
    }
  }
  const QRect& area = *nearest;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires; a frame wider than the area thus starts at its left edge. For an area from 0 to 1920
  // and a 400 wide frame the bound is 1520, so x = 1900 becomes 1520.
  const int x = std::clamp(place.x(), area.left(), std::max(area.left(), area.x() + area.width() - frame.width()));
  const int y = std::clamp(place.y(), area.top(), std::max(area.top(), area.y() + area.height() - frame.height()));
  return {x, y};
}

void CentreOn(QWidget& window, const QRect& area) {
  const QSize frame = window.frameGeometry().size();
  window.move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
}

bool IsFormLoaded(std::string_view name) {
  // Widgets without an objectName would otherwise match an empty name.
  if (name.empty()) return false;
  for (const QWidget* widget : QApplication::topLevelWidgets()) {
    if (EqualsIgnoreCase(widget->objectName().toStdString(), name)) return true;
  }
  return false;
}

bool ForceForeground(QWidget* window) {
  if (window == nullptr) return false;
  if (window->isMinimized()) {
    window->showNormal();
  } else {
    window->show();
  }
  window->raise();
  window->activateWindow();
  // Activation is a request to the window system; its answer arrives as an event, so
  // isActiveWindow is asked only after this pass.
  QCoreApplication::processEvents();
  if (window->isActiveWindow()) return true;
  QApplication::alert(window);
  return false;
}

QIcon IconFromResource(std::string_view resource) {
  // "#12" leads to :/icons/12.png, while "#", "12" and "#1a" give a null icon.
  if (resource.size() < 2 || resource[0] != '#') return QIcon();
  for (char c : resource.substr(1)) {
    if (c < '0' || c > '9') return QIcon();
  }
  const QString path = QStringLiteral(":/icons/%1.png").arg(QString::fromUtf8(resource.substr(1)));
  return QFile::exists(path) ? QIcon(path) : QIcon();
}

void SetWindowIcons(QWidget* window, std::string_view resource, bool alsoTopOwner) {
  if (window == nullptr) return;
  const QIcon icon = IconFromResource(resource);
  if (icon.isNull()) return;
  window->setWindowIcon(icon);
  if (!alsoTopOwner) return;
  // An owned dialog is a window of its own, so window() stops there; the loop goes on through the
  // parents to the window without an owner.
  QWidget* top = window->window();
  while (top->parentWidget() != nullptr) top = top->parentWidget()->window();
  top->setWindowIcon(icon);
}

void SetTrayIcon(SystemTray& tray, std::string_view resource) {
  const QIcon icon = IconFromResource(resource);
  if (!icon.isNull()) tray.SetIconResource(icon);
}

bool IsValidEmail(std::string_view address) {
  // Count characters, not UTF-8 bytes.
  size_t characters = 0;
  size_t atCharacter = 0;  // 1-based place of the first "@", 0 when none
  for (char c : address) {
    // UTF-8 continuation bytes have the form 10xxxxxx. "é@x" is four bytes but three characters
    // with the "@" at place 2, so it passes.
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
    ++characters;
    if (c == '@' && atCharacter == 0) atCharacter = characters;
  }
  return characters >= 3 && atCharacter >= 2;
}

}  // namespace vorlane
