// vorlane-player STILLS_FOLDER [DAY] [--markers HH:MM HH:MM] [--screenshot FILE] [--calendar-screenshot FILE]
// Shows the playback control on one day of a feed's stills. DAY is yymmdd or yyyymmdd (which also
// picks the name form); without it the latest day folder. --markers sets the start and stop
// markers at the first stills from those times; with a screenshot option it saves the control
// (and the calendar pop-up) as pictures and ends.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include <cstdio>
#include <string>

#include "playback/day_date.h"
#include "playback/playback_core.h"
#include "playback/widget/calendar_popup.h"
#include "playback/widget/playback_control.h"
#include "playback/widget/player_dialog.h"
#include "playback/widget/timeline_widget.h"

namespace {

// Returns the exit code as well, so main can end with "return Usage()".
int Usage() {
  std::fprintf(stderr,
               "usage: vorlane-player STILLS_FOLDER [DAY] [--markers HH:MM HH:MM] [--screenshot FILE]"
               " [--calendar-screenshot FILE]   (DAY: yymmdd or yyyymmdd)\n");
  return 2;
}

// Fills date, including dayNumber, and the name form. Both may already be changed when it returns
// false, so callers must not use them then. For example, "240315" becomes 2024-03-15 and "700101"
// becomes 1970-01-01.
bool ParseDay(const QString& text, vorlane::DayDate& date, bool& twoDigitYear) {
  static const QRegularExpression digits("^(\\d{6}|\\d{8})$");
  // Guarantees six or eight digits, so the fixed cuts and toInt calls below cannot fail.
  if (!digits.match(text).hasMatch()) return false;
  twoDigitYear = text.size() == 6;
  const int yearDigits = twoDigitYear ? 2 : 4;
  date.year = text.left(yearDigits).toInt();
  if (twoDigitYear) date.year += date.year >= 70 ? 1900 : 2000;
  date.month = text.mid(yearDigits, 2).toInt();
  date.day = text.mid(yearDigits + 2, 2).toInt();
  // The month is checked before DaysInMonth is asked about it.
  if (date.year < 1970 || date.month < 1 || date.month > 12) return false;
  if (date.day < 1 || date.day > vorlane::DayDate::DaysInMonth(date.month, date.year)) return false;
  date.ToDayNumber();
  return true;
}

// "HH:MM" as a minute of the day; -1 when it is not one.
int ParseMinute(const QString& text) {
  static const QRegularExpression time("^(\\d{1,2}):(\\d{2})$");
  const QRegularExpressionMatch match = time.match(text);
  if (!match.hasMatch()) return -1;
  const int hour = match.captured(1).toInt();
  const int minute = match.captured(2).toInt();
  // The pattern admits values such as 24:10 or 10:75, which are turned down here; 10:15 gives 10 *
  // 60 + 15 = 615.
  return hour < 24 && minute < 60 ? hour * 60 + minute : -1;
}

QString LatestDayFolder(const QString& folder) {
  // The patterns match names made only of six or eight digits. Sorting by name puts yyyymmdd
  // folders in date order, so the last one is the latest.
  const QStringList days = QDir(folder).entryList({"[0-9][0-9][0-9][0-9][0-9][0-9]", "[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]"},
                                                  QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  // An empty result is turned down by ParseDay, so a folder without days ends in the "no day to
  // show" message.
  return days.isEmpty() ? QString() : days.back();
}

// Renders the widget into a picture, whose format follows from the file name's extension, and
// prints the outcome.
bool Save(QWidget& widget, const QString& file) {
  const bool saved = widget.grab().save(file);
  std::printf("%s %s\n", saved ? "saved" : "could not save", file.toLocal8Bit().constData());
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QString folder, day, screenshot, calendarShot;
  int startMinute = -1, stopMinute = -1;
  // QApplication has already removed the options Qt itself handles, so they do not reach the loop
  // below.
  const QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    const QString& arg = args[i];
    // An option without its value falls through to the last branch and prints the usage, since
    // names starting with "--" are not taken as the folder or day.
    if (arg == "--screenshot" && i + 1 < args.size()) {
      screenshot = args[++i];
    } else if (arg == "--calendar-screenshot" && i + 1 < args.size()) {
      calendarShot = args[++i];
    } else if (arg == "--markers" && i + 2 < args.size()) {
      startMinute = ParseMinute(args[++i]);
      stopMinute = ParseMinute(args[++i]);
      // A bad time ends the program here, so later both minutes are valid or both are still -1.
      if (startMinute < 0 || stopMinute < 0) return Usage();
    } else if (folder.isEmpty() && !arg.startsWith("--")) {
      folder = arg;
    } else if (day.isEmpty() && !arg.startsWith("--")) {
      day = arg;
    } else {
      return Usage();
    }
  }
  if (folder.isEmpty()) return Usage();
  if (!QDir(folder).exists()) {
    std::fprintf(stderr, "vorlane-player: \"%s\" is not a folder\n", folder.toLocal8Bit().constData());
    return 1;
  }
  if (day.isEmpty()) day = LatestDayFolder(folder);
  vorlane::DayDate date;
  bool twoDigitYear = false;
  if (!ParseDay(day, date, twoDigitYear)) {
    std::fprintf(stderr, "vorlane-player: no day to show (\"%s\" is not yymmdd or yyyymmdd)\n",
                 day.toLocal8Bit().constData());
    return 2;
  }

  vorlane::PlaybackControl control;
  control.setWindowTitle("Vorlane playback: " + folder + " " + day);
  // The folder, name form and date are all set before Reload, which loads the day they select.
  control.SetHistoryDir(folder);
  control.SetBastielStyle(twoDigitYear);
  control.SetUseFilename(true);
  control.SetUpdateOnSeek(true);
  control.SetDate(date.dayNumber);
  control.resize(480, control.sizeHint().height());
  control.show();
  control.Reload();
  if (startMinute >= 0) {
    control.SetAVIControlsVisible(true);
    // Each marker is set at the current position, so the time has to be moved before each of the
    // two calls.
    control.SetTime(static_cast<int16_t>(startMinute));
    control.SetStartMarker();
    control.SetTime(static_cast<int16_t>(stopMinute));
    control.SetStopMarker();
  }
  std::printf("%d stills on %s\n", control.Images(), day.toLocal8Bit().constData());
  // Without a picture to save, the window stays open until the user closes it.
  if (screenshot.isEmpty() && calendarShot.isEmpty()) return QApplication::exec();

  // The event loop is not started on this path, so pending layout and paint events are handled
  // here, and the timeline is drawn at once, before the picture is taken.
  QApplication::processEvents();
  control.Dialog().Timeline()->DrawNow();
  bool saved = true;
  // Save stands on the left so that it runs whatever saved holds; the calendar below is written
  // the same way, and one failure is enough for exit code 1.
  if (!screenshot.isEmpty()) saved = Save(control, screenshot) && saved;
  if (!calendarShot.isEmpty()) {
    vorlane::CalendarRequest request;
    request.shown = control.Core().ShownDate();
    request.historyDir = control.Core().HistoryDir();
    request.bastielStyle = twoDigitYear;
    request.clock = &vorlane::SystemClock::Instance();
    vorlane::CalendarPopup popup(request);
    // The pop-up is not shown, so it is given its fitting size explicitly before it is rendered.
    popup.adjustSize();
    saved = Save(popup, calendarShot) && saved;
  }
  return saved ? 0 : 1;
}
