/*
 * Shows the current colour as a filled rectangle that can take the focus. A left click and Enter
 * both lead to SelectColor, which stores the choice through SetColor and then raises the signal;
 * SetColor called directly only stores and repaints.
 */
#include "app/ui/kit/color_select.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "app/ui/services/colour_dialog.h"
#include "app/ui/kit/system_colours.h"
#include "app/ui/forms/twips.h"

namespace vorlane {

ColorSelect::ColorSelect(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  resize(Twips::ToPixels(510), Twips::ToPixels(270));
}

void ColorSelect::SetColor(int32_t color) {
  color_ = color;
  update();
}

void ColorSelect::SelectColor() {
  const std::optional<int32_t> chosen = ChooseColour(color_, this);
  if (!chosen) return;
  // The colour is stored before the signal, so a slot that reads Color() gets the new one.
  // Choosing the same colour again still raises it.
  SetColor(*chosen);
  emit ColorChanged();
}

void ColorSelect::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  painter.fillRect(rect(), isEnabled() ? ControlColour(color_, palette()) : palette().color(QPalette::Button));
  if (!hasFocus()) return;
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.state |= QStyle::State_KeyboardFocusChange;  // drawn for any focus, not only a keyboard one
  option.rect = QRect(0, 1, width(), height() - 2);
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void ColorSelect::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    SelectColor();
    return;
  }
  // Other keys go to the base class, so the parent widgets can still get them.
  QWidget::keyPressEvent(event);
}

void ColorSelect::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // A press dragged off the swatch and released outside opens nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) SelectColor();
}

}  // namespace vorlane
