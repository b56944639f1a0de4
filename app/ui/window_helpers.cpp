/*
 * Helpers for placing, finding, raising and decorating top level windows, plus a rough check of
 * mail addresses. The icon functions all go through IconFromResource and leave the present icon
 * alone when it finds none.
 */
#include "app/ui/window_helpers.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QWidget>

#include "app/ui/system_tray.h"
#include "platform/text_compare.h"

namespace vorlane {

QRect AvailableScreenArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// Centres the whole frame, title bar included: 400 x 300 in an area of 1280 x 1024 at the origin
// goes to (440, 362).
void CentreOn(QWidget& window, const QRect& area) {
  const QSize frame = window.frameGeometry().size();
  window.move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
}

// Hidden windows count as loaded too, as long as they exist.
bool IsFormLoaded(std::string_view name) {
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
  // Lets a pending activation arrive before the test below; other event handlers may run here as
  // well.
  QCoreApplication::processEvents();
  if (window->isActiveWindow()) return true;
  QApplication::alert(window);
  return false;
}

// Takes "#" and decimal digits: "#101" means :/icons/101.png, while "101", "#" and "#1a" give an
// empty icon.
QIcon IconFromResource(std::string_view resource) {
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
  QWidget* top = window->window();
  while (top->parentWidget() != nullptr) top = top->parentWidget()->window();
  top->setWindowIcon(icon);
}

void SetTrayIcon(SystemTray& tray, std::string_view resource) {
  const QIcon icon = IconFromResource(resource);
  if (!icon.isNull()) tray.SetIconResource(icon);
}

// Needs three characters and an "@" that is not the first: "a@b" passes, "@ab" fails.
bool IsValidEmail(std::string_view address) {
  // Count characters, not UTF-8 bytes.
  size_t characters = 0;
  size_t atCharacter = 0;  // 1-based place of the first "@", 0 when none
  for (char c : address) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped.
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
    ++characters;
    if (c == '@' && atCharacter == 0) atCharacter = characters;
  }
  return characters >= 3 && atCharacter >= 2;
}

}  // namespace vorlane
