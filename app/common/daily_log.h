// The program's daily log: one UTF-8 text file a day in the program folder, one entry a line
// ("date-time TAB camera TAB text" CR LF). Writing never fails towards the caller.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include <QDateTime>
#include <QLocale>

#include "platform/time/clock.h"
#include "platform/time/oledate.h"

namespace vorlane {

// The program-wide debug-logging switch ("/l" and the log window). Components take its value as
// a parameter; only the main program reads it.
extern std::atomic<bool> DebugLogging;

// The name part every daily log shares, and the pattern that lists them.
inline constexpr const char* kLogFilePrefix = "Vorlane ";
inline constexpr const char* kLogFilePattern = "Vorlane ??????.log";

// Appends one entry to today's file in ProgramFolder(). An empty text writes CR LF alone.
void WriteLog(const std::string& text);

// The clock that dates entries; nullptr restores the system clock. The caller keeps ownership.
void SetLogClock(const Clock* clock);
// The camera column; an empty function (the start) gives "".
void SetLogCameraSource(std::function<std::string()> source);

// Also writes every entry to standard error (runs without a display).
void SetLogEcho(bool echo);

// "Vorlane yymmdd.log" for the date.
std::string LogFileName(OleDate date);
// The locale's long time form without its zone ("h:mm:ss AP t" -> "h:mm:ss AP").
QString TimeWithSecondsFormat(const QLocale& locale);
// Short date, a blank, the time with seconds and no zone; at exactly midnight the date alone.
QString FormatLogDateTime(const QDateTime& when, const QLocale& locale);

}  // namespace vorlane
