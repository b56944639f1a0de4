/*
 * Draws a label as a link whose click becomes a synthetic F1 key press, so the help shown depends
 * on the focused widget and not on the link. Changes of font, caption or size end in FitToText,
 * which sizes the label to its text.
 */
#include "app/ui/kit/help_link.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vorlane {

namespace {

const char kDefaultText[] = "More info...";

}  // namespace

void StyleAsLink(QLabel& label) {
  QFont font = label.font();
  font.setUnderline(true);
  label.setFont(font);
  label.setCursor(Qt::PointingHandCursor);
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
  label.setPalette(palette);
}

void PostHelpKey() {
  QWidget* window = QApplication::activeWindow();
  QWidget* target = window != nullptr && window->focusWidget() != nullptr ? window->focusWidget() : window;
  if (target == nullptr) return;
  // postEvent queues the events and takes ownership of them, so they must come from new and are
  // handled only after this function has returned to the event loop.
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier));
}

HelpLink::HelpLink(QWidget* parent) : QLabel(kDefaultText, parent) {
  StyleAsLink(*this);
  setToolTip("Displays help on the currently selected item");
}

void HelpLink::SetFont(const QFont& font) {
  // The underline is set on a copy, so a caller's plain font cannot take away the link look.
  QFont underlined = font;
  underlined.setUnderline(true);
  setFont(underlined);
  FitToText();
}

std::string HelpLink::Caption() const {
  // A caption set to exactly the default text reads back as empty too.
  return text() == kDefaultText ? std::string() : text().toStdString();
}

void HelpLink::SetCaption(const std::string& caption) {
  setText(caption.empty() ? QString(kDefaultText) : QString::fromStdString(caption));
  FitToText();
}

void HelpLink::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) PostHelpKey();
}

void HelpLink::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  FitToText();
}

void HelpLink::FitToText() {
  const QSize wanted = sizeHint();
  const QRect place = geometry();
  // setGeometry raises another resize event that leads back here; this test ends the cycle once
  // the size fits.
  if (place.size() == wanted) return;
  // At x 100 and width 80, a text 60 wide moves x to 120, so the right edge stays at 180.
  setGeometry(place.x() + place.width() - wanted.width(), place.y() + place.height() - wanted.height(),
              wanted.width(), wanted.height());
}

}  // namespace vorlane
