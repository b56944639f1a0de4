// TimeBox: a clock face that drops down under a text field holding a time of day. The field
// stays the owner of the value: the picker reads it, writes "hh:mm" on every change and follows
// the field's changes. A click outside closes it.
#pragma once

#include <functional>

#include <QPointer>
#include <QTime>
#include <QWidget>

#include "app/ui/kit/time_dial.h"

class QLabel;
class QLineEdit;

namespace vorlane {

class TimeBox : public QWidget {
  Q_OBJECT

 public:
  // Opens a new picker under the field, as wide and high as the field is wide, or sizeTwips.
  // An empty or unreadable text starts at now() (the current time by default).
  static TimeBox* Dropdown(QLineEdit* control, int sizeTwips = -1, const std::function<QTime()>& now = {});

  QTime PickedTime() const { return picked_; }
  bool PM() const { return half_ == 1; }
  QPoint HourTip() const { return tips_.hour; }
  QPoint MinuteTip() const { return tips_.minute; }
  QPoint Centre() const { return centre_; }
  // The 6 x 6 handle on the hour hand's tip that the user drags.
  QRect HourHandle() const;
  QLabel* AMLabel() const { return am_; }
  QLabel* PMLabel() const { return pm_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TimeBox(QLineEdit* control, QSize size);

  void ShowTime(QTime time);
  void WriteTime(QTime time);
  void TextChanged();
  void SetHalf(int half);

  QPointer<QLineEdit> textControl_;
  QTime picked_;
  QPoint centre_;
  int radius_ = 0;
  int hourHandLength_ = 0;
  int half_ = 0;
  HandTipPoints tips_;
  bool dragging_ = false;
  QLabel* am_;
  QLabel* pm_;
};

}  // namespace vorlane
