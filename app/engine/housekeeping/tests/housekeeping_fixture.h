// A housekeeping on a temporary working folder, a fake clock in UTC and recording hooks.
#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "app/common/daily_log.h"
#include "app/common/message_box.h"
#include "app/engine/housekeeping/housekeeping.h"
#include "app/engine/housekeeping/housekeeping_worker.h"
#include "app/engine/seams/progress_window.h"
#include "app/settings/settings.h"
#include "platform/time/clock.h"
#include "platform/files/files.h"

namespace vorlane {

// The fields are read as UTC whatever TZ says, so a test may change the zone and still name an
// exact instant. tm counts years from 1900 and months from 0: March 2024 goes in as 124 and 2.
inline std::chrono::system_clock::time_point UtcTime(int year, int month, int day, int hour, int minute,
                                                      int second = 0) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return std::chrono::system_clock::from_time_t(::timegm(&tm));
}

// Records the window's lines; Cancel is pressed after the given number of "Removing "/"Moving "
// lines, and a hook may run on every line.
class RecordingProgress final : public ProgressWindow {
 public:
  void Start(const std::string& title, bool allowCancel) override {
    lines.push_back("Start " + title + (allowCancel ? " cancel" : ""));
  }
  // The line is stored before the hook runs, so a hook that starts another run or sets cancel
  // finds its own line already last in the list.
  void AddItem(const std::string& text) override {
    lines.push_back(text);
    if (onItem) onItem(text);
  }
  bool Canceled() const override { return cancel; }
  void Finished(bool closeNow) override { lines.push_back(closeNow ? "Finished now" : "Finished later"); }

  std::vector<std::string> lines;
  std::function<void(const std::string&)> onItem;
  bool cancel = false;
};

// Hands the calls on to a window the test keeps.
class ForwardingProgress final : public ProgressWindow {
 public:
  // Housekeeping takes ownership of a window; this throwaway one lets the test still read the
  // lines once it is gone. The window behind it must outlive it.
  explicit ForwardingProgress(ProgressWindow& to) : to_(to) {}
  void Start(const std::string& title, bool allowCancel) override { to_.Start(title, allowCancel); }
  void AddItem(const std::string& text) override { to_.AddItem(text); }
  bool Canceled() const override { return to_.Canceled(); }
  void Finished(bool closeNow) override { to_.Finished(closeNow); }

 private:
  ProgressWindow& to_;
};

class HousekeepingFixture : public ::testing::Test {
 protected:
  // Saves the caller's zone and sets UTC, so local times in the tests equal the UTC times handed
  // to the clock.
  HousekeepingFixture() {
    const char* zone = std::getenv("TZ");
    if (zone != nullptr) oldZone_ = zone;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    clock_.SetNow(UtcTime(2024, 3, 15, 10, 0));
    SetLogClock(&clock_);
    // Paths here are joined by plain concatenation, so each folder must end in a slash.
    folders_.WorkingFolder = dir_.path().toStdString() + "/";
    folders_.StillsFolder = folders_.WorkingFolder + "Stills/";
    MakePath(folders_.StillsFolder);
    settings_.SetServices(SettingsServices{.clock = &clock_, .folders = &folders_});
    settings_.ArchiveAge = 7;
    settings_.MainShowStatus = true;
    auto& h = housekeeping_.Attach();
    h.setMonitoring = [this](bool on) {
      calls.push_back(on ? "monitor on" : "monitor off");
      monitoring = on;
    };
    h.monitoring = [this] { return monitoring; };
    // Handed out by reference, so a run counts up and down in the test's own variable.
    h.busyCount = [this]() -> int32_t& { return busyCount; };
    h.saveProfile = [this] { calls.push_back("save"); };
    h.loadProfile = [this](const std::string& name) { calls.push_back("load " + name); };
    h.closeMainWindow = [this] { calls.push_back("close"); };
    h.progressWindow = [this] { return std::make_unique<ForwardingProgress>(window); };
  }
  ~HousekeepingFixture() override {
    // The log was given a pointer to clock_, which dies with this fixture, so it is taken back
    // before the members go.
    SetLogClock(nullptr);
    if (oldZone_.empty()) ::unsetenv("TZ");
    else ::setenv("TZ", oldZone_.c_str(), 1);
    ::tzset();
  }

  // The file is picked by the fake clock's present day, so moving the clock to another date reads
  // another log.
  std::string Log() const {
    std::ifstream in(ProgramFolder() + LogFileName(OleNow(clock_)), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Stills() const { return folders_.StillsFolder; }
  // Two stills in 240301 become 240301100000.jpg and 240301100001.jpg, each holding the text
  // 240301, so a moved still can be told from one already at the target.
  void MakeDay(const std::string& name, int stills = 2) {
    MakePath(Stills() + name);
    for (int i = 0; i < stills; ++i) WriteText(Stills() + name + "/" + name + std::to_string(100000 + i) + ".jpg", name);
  }
  static void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Runs this thread's events until the worker has handed back its last job.
  void WaitForWorker() {
    while (housekeeping_.Worker().Busy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }

  QTemporaryDir dir_;
  std::string oldZone_;
  FakeClock clock_;
  Folders folders_;
  Settings settings_;
  FakeMessageService messages_;
  ScopedMessageService scopedMessages_{messages_};
  // Built from settings_ and clock_, so it must stay declared below them.
  Housekeeping housekeeping_{settings_, clock_};
  std::vector<std::string> calls;
  bool monitoring = false;
  int32_t busyCount = 0;
  RecordingProgress window;
};

}  // namespace vorlane
