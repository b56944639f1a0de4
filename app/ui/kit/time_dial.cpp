/*
 * Does the dial's arithmetic without any widget: from a time to points on the face, from a dragged
 * offset back to a time, and between times and their text. Drawing angles are whole degrees,
 * clockwise from the right, because screen y grows downwards; dragging measures from twelve
 * instead. Stepping a time wraps at midnight.
 */
#include "app/ui/kit/time_dial.h"
#include "app/ui/kit/zoom_box_geometry.h"

#include <cmath>
#include <vector>

namespace vorlane {

namespace {

constexpr float kDegreesPerRadian = 3.14159f / 180;


QPoint PointAt(QPoint centre, int length, int degrees) {
  const float radians = static_cast<float>(degrees) * kDegreesPerRadian;
  return {RoundHalfEven(length * std::cos(radians) + centre.x()), RoundHalfEven(length * std::sin(radians) + centre.y())};
}

}  // namespace

HandTipPoints HandTips(QTime time, QPoint centre, int radius, int hourHandLength) {
  const double hour = time.hour();
  const double minute = time.minute();
  // Twelve o'clock is at 270 degrees; 09:30 gives 270 + 285 = 555, the same direction as 195, left
  // and slightly up.
  const int hourAngle = RoundHalfEven(270 + 360 * (hour / 12 + minute / 720));
  const int minuteAngle = RoundHalfEven(270 + 360 * minute / 60);
  return {PointAt(centre, hourHandLength, hourAngle), PointAt(centre, radius, minuteAngle)};
}

std::vector<DialMark> DialMarks(QPoint centre, int radius) {
  std::vector<DialMark> marks;
  for (int angle = 0; angle <= 345; angle += 15) marks.push_back({PointAt(centre, radius, angle), angle % 30 == 0});
  return marks;
}

QTime DragTime(int dx, int dy, bool pm) {
  // Avoids dividing by zero on the horizontal.
  if (dy == 0) dy = 1;
  double a = std::atan(static_cast<double>(dx) / dy) / kDegreesPerRadian;
  // atan covers half a turn only, so the lower half adds 180 and the upper left 360: -300,300
  // gives -45 + 360 = 315 degrees, 630 minutes, 10:30.
  if (dy < 0) a += 180;
  else if (dx < 0) a += 360;
  int minutes = RoundHalfEven(a / 360 * 720);
  if (pm) minutes += 720;
  return QTime(0, 0).addSecs((minutes % 1440) * 60);
}

QTime StepTime(QTime time, int minutes) { return time.addSecs(minutes * 60); }

std::optional<QTime> ParseTimeOfDay(const QString& text) {
  const QString trimmed = text.trimmed();
  // A format must match the whole text, so 3:15 PM fails the first two and is read by the third.
  for (const char* format : {"H:m", "H:m:s", "h:m AP", "h:m:s AP", "h:mAP"}) {
    const QTime time = QTime::fromString(trimmed, format);
    if (time.isValid()) return time;
  }
  return std::nullopt;
}

QString TimeText(QTime time) { return time.toString("HH:mm"); }

}  // namespace vorlane
