/*
 * Implements the drop-down clock as a loop through the text field. Keys, the two half-day labels
 * and the dragged hour handle each compute a new time and write it to the field; the field's
 * change signal then parses the text, updates the picked time and redraws the hands. Typing in the
 * field takes the same path, so both stay in step. Showing a time never writes to the field, which
 * keeps the loop from running on.
 */
#include "app/ui/kit/time_box.h"
#include "app/ui/kit/zoom_box_geometry.h"

#include <cmath>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "app/ui/kit/time_dial.h"
#include "app/ui/forms/twips.h"

namespace vorlane {

namespace {


QLabel* MakeHalfLabel(const char* text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(text);
  // Clicks must pass through to the picker, whose mousePressEvent compares them with the label's
  // rectangle.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->adjustSize();
  return label;
}

void SetBold(QLabel& label, bool bold) {
  QFont font = label.font();
  font.setBold(bold);
  label.setFont(font);
  // Bold text can be wider, and the label's rectangle is also its click area.
  label.adjustSize();
}

}  // namespace

TimeBox* TimeBox::Dropdown(QLineEdit* control, int sizeTwips, const std::function<QTime()>& now) {
  const QRect field(control->mapToGlobal(QPoint(0, 0)), control->size());
  const int side = sizeTwips == -1 ? field.width() : Twips::ToPixels(sizeTwips);
  auto* box = new TimeBox(control, QSize(side, side));
  box->move(field.left(), field.bottom() + 1);
  const std::optional<QTime> read = ParseTimeOfDay(control->text());
  box->picked_ = read ? *read : (now ? now() : QTime::currentTime());
  box->WriteTime(box->picked_);
  // setText signals only a real change, so a field already holding 09:05 would not trigger the
  // drawing; ShowTime is therefore called as well.
  box->ShowTime(box->picked_);
  box->show();
  return box;
}

TimeBox::TimeBox(QLineEdit* control, QSize size)
    : QWidget(control->window(), Qt::Popup | Qt::FramelessWindowHint),
      textControl_(control),
      am_(MakeHalfLabel("AM", this)),
      pm_(MakeHalfLabel("PM", this)) {
  setObjectName("TimeBox");
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);
  setFixedSize(size);
  setAutoFillBackground(true);
  // A field 120 wide gives centre 60, radius 50 and an hour hand of 35.
  centre_ = QPoint(RoundHalfEven(size.width() / 2.0), RoundHalfEven(size.height() / 2.0));
  radius_ = RoundHalfEven(size.width() / 2.0 - 10);
  hourHandLength_ = RoundHalfEven(0.7 * radius_);
  tips_ = {centre_, centre_};
  am_->move(0, 0);
  SetHalf(0);
  connect(control, &QLineEdit::textChanged, this, [this] { TextChanged(); });
}

QRect TimeBox::HourHandle() const { return QRect(tips_.hour - QPoint(3, 3), QSize(6, 6)); }

void TimeBox::WriteTime(QTime time) {
  // The field's change handling (TextChanged) follows it.
  if (textControl_) textControl_->setText(TimeText(time));
}

void TimeBox::TextChanged() {
  if (!textControl_) return;
  // An unreadable text, such as one half typed, keeps the last good time.
  if (const std::optional<QTime> read = ParseTimeOfDay(textControl_->text())) picked_ = *read;
  ShowTime(picked_);
}

void TimeBox::SetHalf(int half) {
  half_ = half;
  SetBold(*am_, half == 0);
  SetBold(*pm_, half == 1);
  // Placed after the font change, since the label's width depends on it.
  pm_->move(width() - pm_->width(), 0);
}

void TimeBox::ShowTime(QTime time) {
  SetHalf(time.hour() < 12 ? 0 : 1);
  tips_ = HandTips(time, centre_, radius_, hourHandLength_);
  update();
}

void TimeBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const int ring = std::max(1, width() / 50);
  for (const DialMark& mark : DialMarks(centre_, radius_)) {
    painter.drawPoint(mark.at);
    if (mark.ringed) painter.drawEllipse(mark.at, ring, ring);
  }
  painter.drawLine(centre_, tips_.minute);
  painter.drawLine(centre_, tips_.hour);
  painter.fillRect(HourHandle(), palette().color(QPalette::Highlight));
}

void TimeBox::keyPressEvent(QKeyEvent* event) {
  int minutes = 0;
  switch (event->key()) {
    case Qt::Key_Up: minutes = 1; break;
    case Qt::Key_Down: minutes = -1; break;
    case Qt::Key_PageUp: minutes = 30; break;
    case Qt::Key_PageDown: minutes = -30; break;
    default: QWidget::keyPressEvent(event); return;
  }
  // Steps start from the field's current text and fall back to the last picked time if it can't be
  // read or the field is gone.
  const QTime from = textControl_ ? ParseTimeOfDay(textControl_->text()).value_or(picked_) : picked_;
  WriteTime(StepTime(from, minutes));
}

void TimeBox::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (!rect().contains(at)) {
    QWidget::mousePressEvent(event);  // a click outside closes the picker
    return;
  }
  if (am_->geometry().contains(at)) {
    // From the other half only: 21:30 becomes 09:30, and a click on the active half leaves the
    // time as it is.
    if (half_ == 1) WriteTime(picked_.addSecs(-12 * 3600));
    SetHalf(0);
  } else if (pm_->geometry().contains(at)) {
    if (half_ == 0) WriteTime(picked_.addSecs(12 * 3600));
    SetHalf(1);
  } else if (HourHandle().contains(at)) {
    dragging_ = true;
  }
}

void TimeBox::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || event->buttons() == Qt::NoButton) return;
  const QPoint at = event->position().toPoint();
  // Pixels become twips, the finer unit in which DragTime's smallest height of 1 hardly tilts the
  // hand: 40 pixels right is 600, giving 03:00. The vertical difference is reversed because
  // DragTime counts upwards.
  WriteTime(DragTime((at.x() - centre_.x()) * Twips::kPerPixel, (centre_.y() - at.y()) * Twips::kPerPixel, half_ == 1));
}

void TimeBox::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

}  // namespace vorlane
