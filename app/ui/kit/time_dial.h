// The arithmetic of the time picker's clock face. Widgets-free.
#pragma once

#include <optional>
#include <vector>

#include <QPoint>
#include <QTime>

namespace vorlane {

struct HandTipPoints {
  QPoint hour;
  QPoint minute;
};

// Where the hands end: angles grow clockwise from three o'clock (y grows downwards), 270 degrees
// points up; afternoon hours add a full turn.
HandTipPoints HandTips(QTime time, QPoint centre, int radius, int hourHandLength);

// The dial's 24 marks at 15-degree steps on the radius; every other one is ringed.
struct DialMark {
  QPoint at;
  bool ringed;
};
std::vector<DialMark> DialMarks(QPoint centre, int radius);

// The time the hour hand points to from the offsets dx (right) and dy (up) from the centre in
// twips, in the morning or, with pm, in the afternoon.
QTime DragTime(int dx, int dy, bool pm);

// The time moved by whole minutes, round the clock.
QTime StepTime(QTime time, int minutes);

// "H:m", "HH:mm", "H:mm:ss" or "h:mm AM"; nullopt for anything else.
std::optional<QTime> ParseTimeOfDay(const QString& text);
// "hh:mm", 24-hour.
QString TimeText(QTime time);

}  // namespace vorlane
