/*
 * Makes a label act as a link that can take the focus: a left click or Enter reaches Open, which
 * hands over the address and then raises the signal. Caption and address are separate after
 * construction, so changing one leaves the other. Changes of caption, font or auto-size pass
 * through FitToText, which alters the geometry only while auto-size is on.
 */
#include "app/ui/kit/hyper_link.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "app/ui/kit/help_link.h"
#include "app/ui/kit/system_colours.h"
#include "app/ui/services/shell_open.h"

namespace vorlane {

HyperLink::HyperLink(const QString& name, QWidget* parent)
    : QLabel(name, parent), url_("http://" + name.toStdString() + "/"), backColor_(kButtonFaceColour) {
  setObjectName(name);
  StyleAsLink(*this);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  SetBackColor(backColor_);
  SetAlignment(0);
}

void HyperLink::SetCaption(const std::string& caption) {
  setText(QString::fromStdString(caption));
  FitToText();
}

void HyperLink::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitToText();
}

void HyperLink::SetAlignment(int16_t alignment) {
  alignment_ = alignment;
  // Values other than 1 and 2 fall back to left, though alignment_ keeps the number as given.
  const Qt::Alignment horizontal = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
  setAlignment(horizontal | Qt::AlignTop);
}

void HyperLink::SetFont(const QFont& font) {
  QFont underlined = font;
  underlined.setUnderline(true);
  setFont(underlined);
  FitToText();
}

void HyperLink::SetBackColor(int32_t colour) {
  backColor_ = colour;
  QPalette palette = this->palette();
  // The colour is resolved against a fresh default palette, not the label's own, whose Window
  // entry this method overwrites.
  palette.setColor(QPalette::Window, ControlColour(colour, QPalette()));
  setPalette(palette);
}

void HyperLink::Open() {
  // The desktop's opener chooses a program by the address's type; the address never runs as one.
  ShellOpen(url_);
  // Raised whatever became of ShellOpen, so Click means the link was activated, not that a program
  // opened.
  emit Click();
}

void HyperLink::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Open();
    return;
  }
  QLabel::keyPressEvent(event);
}

void HyperLink::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Open();
}

void HyperLink::paintEvent(QPaintEvent* event) {
  // The label paints first, so the focus rectangle lies on top of the text and background.
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  QStylePainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.state |= QStyle::State_KeyboardFocusChange;  // drawn for any focus, not only a keyboard one
  option.rect = QRect(0, 1, width(), height() - 2);
  option.backgroundColor = palette().color(QPalette::Window);
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void HyperLink::FitToText() {
  if (autoSize_) {
    const QSize wanted = sizeHint();
    QRect place = geometry();
    // The move is worked out from the old size, before setSize. For right alignment a label 100
    // wide at x 10 with a text of 60 moves to x 50, keeping its right edge at 110; centred it
    // moves to x 30, keeping its middle at 60. Left alignment skips the move, so the top left
    // corner stays.
    if (alignment_ == 1) {
      place.translate(place.width() - wanted.width(), place.height() - wanted.height());
    } else if (alignment_ == 2) {
      place.translate((place.width() - wanted.width()) / 2, (place.height() - wanted.height()) / 2);
    }
    place.setSize(wanted);
    setGeometry(place);
  }
  update();
}

}  // namespace vorlane
