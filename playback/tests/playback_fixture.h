// Test fixtures of the playback core: an event recorder, a fake play timer and a fake clock set
// to a local date.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/time/clock.h"
#include "platform/files/files.h"
#include "playback/day_date.h"
#include "playback/history_format.h"
#include "playback/playback_core.h"
#include "testpeers/temp_folder.h"

namespace vorlane::testing {

// Leaves an empty file: O_TRUNC drops the content of one that exists. A failed open is ignored, so
// the folder must be there first.
inline void Touch(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
}

// Many empty stills at once: hard links to one file.
inline void LinkStills(const std::string& folder, const std::vector<std::string>& names) {
  // Needed before front(), which is undefined on an empty vector.
  if (names.empty()) return;
  Touch(folder + "/" + names.front());
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Both names are resolved relative to the open folder, so its path is looked up once and each
  // further still costs one link instead of creating a file.
  for (size_t i = 1; i < names.size(); ++i) ::linkat(dirFd, names.front().c_str(), dirFd, names[i].c_str(), 0);
  ::close(dirFd);
}

// count stills of 15 March 2024, secondsApart from midnight on, with their index records.
struct StillDay {
  std::vector<std::string> names;
  Bytes index;
};
// Builds names and index from the same records, so entry i of one belongs to entry i of the other.
// The last offset, (count - 1) * secondsApart, has to stay below 86400 to remain within the day.
inline StillDay StillsEvery(int count, int secondsApart, uint8_t suffix) {
  StillDay day;
  for (int i = 0; i < count; ++i) {
    const int s = i * secondsApart;
    // Splits the offset into a time: 3700 s gives hour 1, minute 61 % 60 = 1 and second 40.
    const IndexRecord record{static_cast<uint8_t>(s / 3600), static_cast<uint8_t>(s / 60 % 60),
                             static_cast<uint8_t>(s % 60), suffix};
    AppendRecord(day.index, record);
    day.names.push_back(StillFileName(2024, 3, 15, record, false));
  }
  return day;
}

// Creates missing parents too and accepts a folder that already exists.
inline void MakeFolder(const std::string& path) { std::filesystem::create_directories(path); }

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// The file's bytes; none when it cannot be read.
inline Bytes ReadAll(const std::string& path) {
  Bytes bytes;
  ReadFileBytes(path, bytes);
  return bytes;
}

// Files of a folder, sorted.
inline std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Reads the fields in the machine's time zone, so the resulting instant differs between zones
// while the local date and hour stay as given.
inline std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour = 12, int minute = 0,
                                                       int second = 0) {
  std::tm fields{};
  // std::tm counts years from 1900 and months from 0, so June 2024 is stored as 124 and 5.
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving time applies; a fixed 0 could
  // shift summer times by an hour.
  fields.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&fields));
}

inline int32_t DayNumberOf(int year, int month, int day) {
  DayDate date;
  date.year = year;
  date.month = month;
  date.day = day;
  // Derives dayNumber from the three fields, so they must be set before it.
  date.ToDayNumber();
  return date.dayNumber;
}

// Calls recorded as lines of text, in order.
class LineLog {
 public:
  // The lines since the last call.
  std::vector<std::string> Take() { return std::exchange(lines_, {}); }

 protected:
  void Add(std::string line) { lines_.push_back(std::move(line)); }

 private:
  std::vector<std::string> lines_;
};

// Turns events into text that tests compare literally, so changing a format here breaks their
// expectations. An empty image name reads "UpdateImage()" and a cleared marker
// "MarkerChanged(0,)".
class EventLog : public PlaybackEvents, public LineLog {
 public:
  void UpdateImage(const std::string& name) override { Add("UpdateImage(" + name + ")"); }
  void LoadingSequence(int16_t state) override { Add("LoadingSequence(" + std::to_string(state) + ")"); }
  void OnError(int16_t code) override { Add("OnError(" + std::to_string(code) + ")"); }
  void OnPlay() override { Add("OnPlay"); }
  void OnStop() override { Add("OnStop"); }
  void MarkerChanged(int16_t id, const std::string& name) override {
    Add("MarkerChanged(" + std::to_string(id) + "," + name + ")");
  }
  void DeletionSequence() override { Add("DeletionSequence"); }
  void LoopChanged() override { Add("LoopChanged"); }
};

// The view calls the tests look at, as lines of text; the time slider keeps its position.
class ViewLog : public PlaybackView, public LineLog {
 public:
  void ShowTimeEdits(const std::string& hour, const std::string& minute) override {
    Add("Time(" + hour + ":" + minute + ")");
  }
  void SetPlayButtons(bool forwards, bool backwards) override {
    // The first place is forwards and the second backwards, with "-" for a button that is off:
    // "F-" while playing forwards, "--" when stopped.
    Add(std::string("Buttons(") + (forwards ? "F" : "-") + (backwards ? "B" : "-") + ")");
  }
  void SetSpeedSlider(int32_t position) override { Add("SpeedSlider(" + std::to_string(position) + ")"); }
  void SetDateText(const std::string& text) override { Add("Date(" + text + ")"); }
  void EnableControls(bool enabled) override { Add(std::string("EnableControls(") + (enabled ? "1" : "0") + ")"); }
};

// Records what the core asks for but does not fire; a test makes the ticks itself through
// PlayStep. Stop leaves interval and starts as they were, so both can still be read afterwards.
class FakeTimer : public TimerPort {
 public:
  void Start(int32_t intervalMs) override {
    running = true;
    interval = intervalMs;
    // Counts every call, including one made while the timer is already running.
    ++starts;
  }
  void Stop() override { running = false; }

  bool running = false;
  int32_t interval = 0;
  int starts = 0;
};

using Lines = std::vector<std::string>;

// A past day (15 March 2024) loaded from its index, with the play timer and the view recorded.
class LoadedDay : public ::testing::Test {
 protected:
  // Replaces the loaded day, so a test may call it again, for example with no records for an empty
  // day. The still files themselves are not created; the index alone describes them.
  void Load(const std::vector<IndexRecord>& stills) {
    records = stills;
    Bytes bytes;
    for (const IndexRecord& record : stills) AppendRecord(bytes, record);
    testing::MakeFolder(box / "20240315");
    // The index has to be in place before Reload, and the folder before the index.
    WriteFileBytes(box / "20240315/index.dat", bytes);
    core.SetHistoryDir(box.Path());
    core.SetDate(testing::DayNumberOf(2024, 3, 15));
    core.Reload();
    // Drops the lines the setup caused, so a test's first Take holds only its own.
    events.Take();
    view.Take();
  }
  // Stills at 10:15:00, 10:15:30, 10:16:00, 12:00:00 and 12:00:10.
  void LoadFive() { Load({{10, 15, 0, 1}, {10, 15, 30, 1}, {10, 16, 0, 1}, {12, 0, 0, 1}, {12, 0, 10, 1}}); }
  // count stills, one a minute from 08:00.
  void LoadMinutes(int count) {
    std::vector<IndexRecord> stills;
    // Minutes carry into the hour: i = 75 gives 8 + 1 = 9 and 75 % 60 = 15, so 09:15.
    for (int i = 0; i < count; ++i) stills.push_back({static_cast<uint8_t>(8 + i / 60), static_cast<uint8_t>(i % 60), 0, 1});
    Load(stills);
  }
  // Derived from the records of the last Load; an index beyond them makes at() throw instead of
  // yielding a wrong name.
  std::string BareName(size_t i) const { return StillFileName(2024, 3, 15, records.at(i), false); }
  std::string Name(size_t i) const { return "20240315/" + StillFileName(2024, 3, 15, records.at(i), false); }
  std::string Update(size_t i) const { return "UpdateImage(" + Name(i) + ")"; }
  Lines Steps(int count) {
    for (int i = 0; i < count; ++i) core.PlayStep();
    return events.Take();
  }

  TempFolder box;
  // Noon on 1 June 2024, which makes the loaded 15 March a past day.
  FakeClock clock{testing::LocalTime(2024, 6, 1)};
  EventLog events;
  testing::ViewLog view;
  testing::FakeTimer timer;
  // Must follow the members it is given: they are constructed before it and destroyed after it.
  PlaybackCore core{clock, &events, &view, &timer};
  std::vector<IndexRecord> records;
};

}  // namespace vorlane::testing
