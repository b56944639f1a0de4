// vorlane-history STILLS_FOLDER DAY: loads one day of a feed's stills as the player does and prints
// the still names, their count and the day's timeline (24 rows of 60 minutes, "#" with stills).
// DAY is yymmdd or yyyymmdd, which also picks the name form. Loading a past day that has no
// "index.dat" writes one.
// vorlane-history rebuild BASE YYYYMMDD: writes that day's missing "index.dat" in every feed folder
// below BASE and prints the rebuild's progress lines.
#include <sys/stat.h>

#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/time/clock.h"
#include "playback/day_date.h"
#include "playback/history_format.h"
#include "playback/index_rebuild.h"
#include "playback/playback_core.h"

namespace {

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Reads "yymmdd" or "yyyymmdd"; two-digit years 70..99 are 1970..1999, the others 2000..2069.
bool ParseDay(const std::string& text, vorlane::DayDate& date, bool& twoDigitYear) {
  if (text.size() != 6 && text.size() != 8) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  twoDigitYear = text.size() == 6;
  const size_t yearDigits = twoDigitYear ? 2 : 4;
  date.year = std::stoi(text.substr(0, yearDigits));
  if (twoDigitYear) date.year += date.year >= 70 ? 1900 : 2000;
  date.month = std::stoi(text.substr(yearDigits, 2));
  date.day = std::stoi(text.substr(yearDigits + 2, 2));
  if (date.year < 1970 || date.month < 1 || date.month > 12) return false;
  if (date.day < 1 || date.day > vorlane::DayDate::DaysInMonth(date.month, date.year)) return false;
  date.ToDayNumber();
  return true;
}

// Prints the rebuild's lines as they come and lets main wait for the end.
class PrintingSink : public vorlane::RebuildSink {
 public:
  void Notify(const std::string& line) override {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
  void Done() override {
    std::lock_guard lock(mutex_);
    done_ = true;
    changed_.notify_all();
  }
  void WaitDone() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return done_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
};

int Rebuild(const std::string& base, const std::string& day) {
  if (!vorlane::ParseRebuildDay(day)) {
    std::fprintf(stderr, "vorlane-history: \"%s\" is not a day (yyyymmdd)\n", day.c_str());
    return 2;
  }
  if (!IsFolder(base)) {
    std::fprintf(stderr, "vorlane-history: \"%s\" is not a folder\n", base.c_str());
    return 1;
  }
  std::vector<std::string> feeds = vorlane::FindRebuildFeeds(base, day);
  if (feeds.empty()) {
    std::printf("no feed below %s has a folder %s\n", base.c_str(), day.c_str());
    return 0;
  }
  PrintingSink sink;
  vorlane::IndexRebuild rebuild(vorlane::SystemClock::Instance(), sink);
  rebuild.Start(base, day, std::move(feeds));
  sink.WaitDone();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "rebuild") return Rebuild(argv[2], argv[3]);
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: vorlane-history STILLS_FOLDER DAY   (DAY: yymmdd or yyyymmdd)\n"
                 "       vorlane-history rebuild BASE YYYYMMDD\n");
    return 2;
  }
  const std::string folder = argv[1];
  vorlane::DayDate date;
  bool twoDigitYear = false;
  if (!ParseDay(argv[2], date, twoDigitYear)) {
    std::fprintf(stderr, "vorlane-history: \"%s\" is not a day (yymmdd or yyyymmdd)\n", argv[2]);
    return 2;
  }
  if (!IsFolder(folder)) {
    std::fprintf(stderr, "vorlane-history: the folder \"%s\" is missing\n", folder.c_str());
    return 1;
  }

  vorlane::PlaybackCore core(vorlane::SystemClock::Instance());
  core.SetHistoryDir(folder);
  core.SetBastielStyle(twoDigitYear);
  core.SetDate(date.dayNumber);
  const std::string dayFolder =
      core.HistoryDir() + vorlane::DayFolderName(date.year, date.month, date.day, twoDigitYear);
  if (!IsFolder(dayFolder)) {
    std::fprintf(stderr, "vorlane-history: the day folder \"%s\" is missing\n", dayFolder.c_str());
    return 1;
  }
  const std::string index = dayFolder + "/" + std::string(vorlane::IndexFileName);
  const bool hadIndex = IsFile(index);
  core.Reload();

  const std::vector<std::string> names = core.DayStillNames();
  for (const std::string& name : names) std::printf("%s\n", name.c_str());
  std::printf("%zu stills\n", names.size());
  const std::string& timeLine = core.TimeLine();
  for (int hour = 0; hour < 24; ++hour) {
    std::string row(60, '.');
    for (int minute = 0; minute < 60; ++minute) {
      const size_t at = static_cast<size_t>(hour * 60 + minute);
      if (at < timeLine.size() && static_cast<unsigned char>(timeLine[at]) > '0') row[minute] = '#';
    }
    std::printf("%s\n", row.c_str());
  }
  if (hadIndex) {
    std::printf("read from %s\n", index.c_str());
  } else if (IsFile(index)) {
    std::printf("wrote %s\n", index.c_str());
  } else {
    std::printf("no index written (today's folder, or names that do not come back from index records)\n");
  }
  return 0;
}
