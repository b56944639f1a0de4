// The log viewer: one day's log file, refreshed each second, and the debug-logging switch.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <string>

#include <QDate>
#include <QDialog>

#include "app/ui/forms/east_asian_font.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QTimer;

namespace vorlane {

// A window's top-left corner in twips; 0, 0 means none stored yet.
struct TwipsPlace {
  long x = 0;
  long y = 0;
  bool operator==(const TwipsPlace&) const = default;
};

// Where the log window keeps its place (WinLogX, WinLogY); start-up points it at the settings.
// Empty functions restore the default, a place kept for the run only.
void SetLogWindowPlaceStore(std::function<TwipsPlace()> load, std::function<void(TwipsPlace)> store);

// The date of a log file name's six digits after "Vorlane " (yymmdd, years 30-99 are 19xx). Months
// and days out of range roll over (month 13 is January of the next year); a non-digit counts as 0.
QDate LogFileDate(const std::string& name);

class Log : public QDialog {
 public:
  // Opens on the saved place (centred without one) with the newest day selected.
  explicit Log(QWidget* owner = nullptr, int lcid = UserLocaleId());
  ~Log() override;  // stores the place, as closing does

  // The window's top-left corner in whole twips, for the settings' save while it is open.
  TwipsPlace Place() const;

  // Shows the selected day's file when it changed since the last load (the timer's tick); an
  // empty text when the file is missing.
  void Fillin();

 protected:
  void done(int result) override;  // stores the place

 private:
  // What identifies one version of the file: two writes in one clock tick still differ in size.
  struct FileStamp {
    timespec modified{};
    off_t size = 0;
    ino_t inode = 0;
    bool operator==(const FileStamp& other) const;
  };

  void FitToFonts();
  void ListDates();
  void SetTabStops();
  void DeleteLogs();

  QComboBox* dateList_;
  QPlainTextEdit* logWindow_;
  QCheckBox* debugCheck_;
  QTimer* updateTimer_;
  FileStamp loaded_;
};

}  // namespace vorlane
