// How the player asks the user for a day. The real chooser opens the calendar pop-up; tests answer
// in its place.
#pragma once

#include <string>

#include <QLocale>

#include "playback/day_date.h"

class QWidget;

namespace vorlane {

class Clock;

struct CalendarRequest {
  DayDate shown;            // the day the player shows
  std::string historyDir;   // the feed's history folder, for the day-folder marks
  bool bastielStyle = false;
  QWidget* dateText = nullptr;  // the pop-up opens next to it
  const Clock* clock = nullptr;
  QLocale locale;
};

class CalendarChooser {
 public:
  virtual ~CalendarChooser() = default;
  // The day selected when the calendar closed (day, month, year and day number).
  virtual DayDate Choose(const CalendarRequest& request) = 0;
};

}  // namespace vorlane
