/*
 * Appends entries to one log file per day in the program folder. WriteLog takes the time from the
 * set clock or else the system's, adds the text of the camera source, and opens and closes the
 * file for each entry. The setters and WriteLog share one record under a mutex, so the sources can
 * be changed while other threads log.
 */
#include "app/common/daily_log.h"

#include <fcntl.h>

#include <cstdio>
#include <mutex>

#include "platform/files/fd_io.h"
#include "platform/files/files.h"
#include "platform/files/unique_fd.h"

namespace vorlane {

std::atomic<bool> DebugLogging{false};

namespace {

struct LogSources {
  std::mutex mutex;
  const Clock* clock = nullptr;
  std::function<std::string()> camera;
};

LogSources& Sources() {
  static LogSources sources;
  return sources;
}

}  // namespace

// The clock is not owned and is used after the lock is released, so it has to outlive the writes;
// null selects the system clock.
void SetLogClock(const Clock* clock) {
  std::lock_guard lock(Sources().mutex);
  Sources().clock = clock;
}

void SetLogCameraSource(std::function<std::string()> source) {
  std::lock_guard lock(Sources().mutex);
  Sources().camera = std::move(source);
}

// Drops the zone mark t from the long time format, but keeps a t within quotes: "HH:mm:ss t" gives
// "HH:mm:ss".
QString TimeWithSecondsFormat(const QLocale& locale) {
  QString format = locale.timeFormat(QLocale::LongFormat);
  QString out;
  bool quoted = false;
  for (QChar c : format) {
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u't') continue;
    out += c;
  }
  return out.trimmed();
}

// 21 December 2007 gives the prefix followed by 071221.log.
std::string LogFileName(OleDate date) {
  DateFields fields = OleToFields(date);
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02d%02d%02d", fields.year % 100, fields.month, fields.day);
  return std::string(kLogFilePrefix) + digits + ".log";
}

QString FormatLogDateTime(const QDateTime& when, const QLocale& locale) {
  QString text = locale.toString(when.date(), QLocale::ShortFormat);
  // Midnight is shown as the date alone.
  if (when.time() == QTime(0, 0)) return text;
  return text + u' ' + locale.toString(when.time(), TimeWithSecondsFormat(locale));
}

namespace {
std::atomic<bool> echoToStandardError{false};
}  // namespace

void SetLogEcho(bool echo) { echoToStandardError = echo; }

void WriteLog(const std::string& text) {
  try {
    const Clock* clock;
    std::function<std::string()> camera;
    {
      std::lock_guard lock(Sources().mutex);
      // Copied so that the camera source runs without the lock held.
      clock = Sources().clock;
      camera = Sources().camera;
    }
    if (clock == nullptr) clock = &SystemClock::Instance();
    std::time_t seconds = std::chrono::system_clock::to_time_t(clock->Now());
    OleDate now = TimeTToOle(seconds);
    std::string entry;
    // An empty text writes a bare line end, without date or camera.
    if (!text.empty()) {
      QDateTime when = QDateTime::fromSecsSinceEpoch(seconds);
      entry = FormatLogDateTime(when, QLocale::system()).toStdString() + '\t' + (camera ? camera() : std::string()) +
              '\t' + text;
    }
    if (echoToStandardError) std::fprintf(stderr, "%s\n", entry.c_str());
    entry += "\r\n";
    std::string path = JoinPath(ProgramFolder(), LogFileName(now));
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!fd.Valid()) return;
    WriteAll(fd.Get(), entry.data(), entry.size());
  } catch (...) {
    // The log is best effort: an entry that cannot be written is lost.
  }
}

}  // namespace vorlane
