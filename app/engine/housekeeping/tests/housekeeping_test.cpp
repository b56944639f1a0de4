/*
 * Checks scheduled monitoring, the daily archive, the archiving of old day folders and the disk
 * guard. A test sets the settings and the fake clock, calls a check by hand in place of a timer,
 * then reads the outcome from the recorded hook calls, the progress lines, the log and the folders
 * on disk. An archive is done when its call returns, but the disk guard works on a worker thread,
 * so its tests must run the event loop before they look.
 */
#include <QTimer>

#include <latch>
#include <sys/stat.h>
#include <unistd.h>

#include "app/engine/housekeeping/tests/housekeeping_fixture.h"

namespace vorlane {
namespace {

using Strings = std::vector<std::string>;

// lstat looks at a link itself, so a link counts as present even when what it points to is gone.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ScheduleTest : public HousekeepingFixture {
 protected:
  // Monday 15 April 2024 08:00-08:59 scheduled.
  void SetUp() override {
    settings_.ScheduleEnabled = true;
    // Each hour takes 16 hex digits: eight hours of zeros, then 15 F digits, whose 60 bits are the
    // minutes of 08:00 to 08:59, and one digit of filling.
    settings_.ScheduleDay2 = std::string(8 * 16, '0') + "FFFFFFFFFFFFFFF0";
    settings_.ArchiveEnabled = true;
    settings_.ArchiveAge = 1000;  // nothing to archive: only the run is seen
    clock_.SetNow(UtcTime(2024, 4, 15, 7, 59));
  }
  void At(int hour, int minute) {
    clock_.SetNow(UtcTime(2024, 4, 15, hour, minute));
    housekeeping_.CheckSchedule();
  }
  int ArchiveRuns() const {
    const std::string log = Log();
    int runs = 0;
    for (size_t at = log.find("Archive Successful"); at != std::string::npos; at = log.find("Archive Successful", at + 1))
      ++runs;
    return runs;
  }
};

TEST_F(ScheduleTest, EdgesSwitchMonitoringArchiveAndFinish) {
  struct Case {
    int archiveWhen;
    int finishAction;
    Strings onCalls, offCalls;
    int runsAtStart, runsAtEnd;
  };
  // ArchiveWhen 1 archives as the schedule starts, 0 as it ends and 2 at neither edge. Finish
  // action 0 adds nothing, 1 closes the window, 2 saves and loads the named profile. Both run
  // counts are measured from the start of the case, so the first row still has 1 at the end.
  const Case cases[] = {
      {1, 0, {"monitor on"}, {"monitor off"}, 1, 1},
      {0, 1, {"monitor on"}, {"monitor off", "close"}, 0, 1},
      {2, 2, {"monitor on"}, {"monitor off", "save", "load Night"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archiveWhen);
    ScheduleTest::SetUp();
    settings_.ArchiveWhen = c.archiveWhen;
    settings_.ScheduleFinishAction = c.finishAction;
    settings_.ScheduleFinishProfile = "Night";
    const int before = ArchiveRuns();
    calls.clear();
    At(7, 59);
    EXPECT_TRUE(calls.empty());
    At(8, 0);
    EXPECT_EQ(calls, c.onCalls);
    EXPECT_EQ(ArchiveRuns() - before, c.runsAtStart);
    calls.clear();
    At(8, 30);
    EXPECT_TRUE(calls.empty());
    At(9, 0);
    EXPECT_EQ(calls, c.offCalls);
    EXPECT_EQ(ArchiveRuns() - before, c.runsAtEnd);
    EXPECT_FALSE(housekeeping_.ScheduleState());
    calls.clear();
  }
}

// Only a change in the schedule's own verdict acts. Monitoring switched off by hand after 08:00 is
// not switched on again at 08:10 or 08:20, and the edge at 09:00 calls off even though it is off
// already.
TEST_F(ScheduleTest, HandSwitchStaysUntilTheNextEdge) {
  At(8, 0);
  monitoring = false;  // the user stops monitoring by hand
  calls.clear();
  At(8, 10);
  At(8, 20);
  EXPECT_TRUE(calls.empty());
  At(9, 0);
  EXPECT_EQ(calls, Strings{"monitor off"});
}

TEST_F(ScheduleTest, VerdictKeptWithoutASourceAndArchiveStillRuns) {
  // A monitoring switch that does nothing, as without a connected source.
  housekeeping_.Attach().setMonitoring = [this](bool) { calls.push_back("ignored"); };
  settings_.ArchiveWhen = 0;
  settings_.ScheduleFinishAction = 1;
  // The day's log may hold earlier runs' lines: only this run's count.
  const int before = ArchiveRuns();
  At(8, 0);
  At(8, 1);
  At(9, 0);
  // One ignored call for each edge and none for 08:01: the verdict is kept although monitoring
  // never came on, so the switch is not tried again each minute.
  EXPECT_EQ(calls, (Strings{"ignored", "ignored", "close"}));
  EXPECT_EQ(ArchiveRuns() - before, 1);
}

TEST_F(ScheduleTest, DisabledScheduleDoesNothing) {
  settings_.ScheduleEnabled = false;
  At(8, 0);
  EXPECT_TRUE(calls.empty());
}

class DailyArchiveTest : public HousekeepingFixture {
 protected:
  void SetUp() override {
    settings_.ArchiveEnabled = true;
    settings_.ArchiveWhen = 2;
    settings_.ArchiveAge = 1000;
    settings_.ArchiveAt = 2.0 / 24.0;  // 02:00
  }
  // Ticks every 5 seconds from the start for the span; the archive runs seen.
  int Runs(std::chrono::system_clock::time_point from, std::chrono::seconds span) {
    int runs = 0;
    window.lines.clear();
    for (auto t = from; t <= from + span; t += std::chrono::seconds(5)) {
      clock_.SetNow(t);
      housekeeping_.CheckArchive();
    }
    for (const std::string& line : window.lines) runs += line == "Start Archive Status cancel" ? 1 : 0;
    return runs;
  }
};

// From 01:59:50 to 02:01:10, twelve ticks fall within the minute, from 02:00:00 to 02:00:55, yet
// one run starts. The next day shows that yesterday's run does not block today's, and ArchiveWhen
// 1 that the daily time then counts for nothing.
TEST_F(DailyArchiveTest, RunsOnceInItsMinute) {
  EXPECT_EQ(Runs(UtcTime(2024, 3, 15, 1, 59, 50), std::chrono::seconds(80)), 1);
  EXPECT_EQ(Runs(UtcTime(2024, 3, 16, 1, 59, 50), std::chrono::seconds(80)), 1);
  settings_.ArchiveWhen = 1;
  EXPECT_EQ(Runs(UtcTime(2024, 3, 17, 1, 59, 50), std::chrono::seconds(80)), 0);
}

TEST_F(DailyArchiveTest, SpringForwardSkipsAMinuteThatNeverComes) {
  ::setenv("TZ", "Europe/Berlin", 1);
  ::tzset();
  settings_.ArchiveAt = 2.5 / 24.0;  // 02:30
  // 31 March 2024 local 00:00 is 30 March 23:00 UTC; the night is ticked through.
  EXPECT_EQ(Runs(UtcTime(2024, 3, 30, 23, 0), std::chrono::hours(4)), 0);
  // 22:00 UTC is midnight of 1 April in Berlin, two hours ahead since the change, so 02:30 comes
  // at 00:30 UTC and the run is made once.
  EXPECT_EQ(Runs(UtcTime(2024, 3, 31, 22, 0), std::chrono::hours(4)), 1);
}

class ArchiveTest : public HousekeepingFixture {
 protected:
  void SetUp() override {
    for (int day = 1; day <= 15; ++day) {
      char name[8];
      std::snprintf(name, sizeof name, "2403%02d", day);
      if (day != 2) MakeDay(name);
    }
    WriteText(Stills() + "240305/index.dat", "idx");
    WriteText(Stills() + "240305/thumbs.db", "t");
    MakeDay("backup");
    MakeDay("2403notes");
    MakeDay("20240301");
    outside_ = dir_.path().toStdString() + "/outside/";
    MakePath(outside_);
    WriteText(outside_ + "keep.jpg", "keep");
    ::symlink(outside_.c_str(), (Stills() + "240302").c_str());
  }
  Strings Left() const {
    std::vector<std::string> names;
    ListFolders(Stills(), names, true);
    return names;
  }
  std::string outside_;
};

// What a run on 15 March with an age of 7 days leaves: 15 - 7 = 8, so days up to 240308 go and
// 240309 onward stay. 240302 stays despite its date because it is a link. The order counts, since
// the lists are compared whole.
const Strings kUntouched = {"20240301", "240302", "240309", "240310", "240311", "240312", "240313",
                            "240314", "240315", "2403notes", "backup"};

TEST_F(ArchiveTest, DeleteRemovesOldDayFoldersOnly) {
  EXPECT_TRUE(housekeeping_.ArchiveStills());
  EXPECT_EQ(Left(), kUntouched);
  EXPECT_TRUE(Exists(outside_ + "keep.jpg"));
  EXPECT_TRUE(Exists(Stills() + "backup/backup100000.jpg"));
  EXPECT_EQ(window.lines.front(), "Start Archive Status cancel");
  EXPECT_EQ(window.lines[1], "Removing stills on or before 03/08/24");
  EXPECT_EQ(window.lines[2], "Removing 240301");
  EXPECT_EQ(window.lines.back(), "Finished now");
  EXPECT_NE(Log().find("Archive Successful"), std::string::npos);
  EXPECT_EQ(busyCount, 0);
}

TEST_F(ArchiveTest, MoveAcrossFileSystemsKeepsTheStills) {
  // A memory file system, normally apart from the temporary folder's, so a plain rename cannot
  // carry the folders over and the bytes must be copied.
  QTemporaryDir shm("/dev/shm/vorlane-archive-XXXXXX");
  ASSERT_TRUE(shm.isValid());
  const std::string target = shm.path().toStdString() + "/old";
  WriteText(Stills() + "240303/big.jpg", std::string(300000, 'x'));
  settings_.ArchiveHow = 1;
  settings_.ArchiveTo = target;
  EXPECT_TRUE(housekeeping_.ArchiveStills());
  EXPECT_EQ(Left(), kUntouched);
  EXPECT_EQ(ReadAll(target + "/240303/big.jpg"), std::string(300000, 'x'));
  EXPECT_EQ(ReadAll(target + "/240308/240308100001.jpg"), "240308");
  EXPECT_FALSE(Exists(target + "/240305/index.dat"));
  EXPECT_FALSE(Exists(target + "/240302"));
  EXPECT_FALSE(Exists(target + "/240309"));
}

TEST_F(ArchiveTest, StillAlreadyAtTheTargetKeepsItsFolder) {
  const std::string target = dir_.path().toStdString() + "/archive";
  MakePath(target + "/240303");
  WriteText(target + "/240303/240303100000.jpg", "older");
  settings_.ArchiveHow = 1;
  settings_.ArchiveTo = target;
  // One clash fails the run as a whole, but only 240303 is held back: neither copy is overwritten,
  // and 240304 after it is still moved.
  EXPECT_FALSE(housekeeping_.ArchiveStills());
  EXPECT_EQ(ReadAll(target + "/240303/240303100000.jpg"), "older");
  EXPECT_EQ(ReadAll(Stills() + "240303/240303100000.jpg"), "240303");
  EXPECT_NE(std::find(window.lines.begin(), window.lines.end(), "Error moving 240303"), window.lines.end());
  EXPECT_EQ(window.lines.back(), "Finished later");
  EXPECT_NE(Log().find("Error archiving stills"), std::string::npos);
  EXPECT_FALSE(Exists(Stills() + "240304"));
}

TEST_F(ArchiveTest, BadTargetsAreRefused) {
  settings_.ArchiveHow = 1;
  for (const std::string& target : {std::string(""), std::string("relative/old"), Stills() + "old",
                                    Stills(), Stills() + "240310/../x"}) {
    SCOPED_TRACE(target);
    window.lines.clear();
    settings_.ArchiveTo = target;
    EXPECT_FALSE(housekeeping_.ArchiveStills());
    EXPECT_EQ(window.lines[2], "Archive target folder not usable: " + target);
    // Nothing has gone: the set-up makes 18 folders, the 11 of kUntouched and the 7 from 240301 to
    // 240308 without the link.
    EXPECT_EQ(Left().size(), kUntouched.size() + 7);
  }
  EXPECT_NE(Log().find("Error archiving stills"), std::string::npos);
}

// Cancel is set as 240301 is announced. That folder is still finished, and the run stops before
// 240303, the next one as 240302 is a link.
TEST_F(ArchiveTest, CancelStopsAfterOneFolder) {
  window.onItem = [this](const std::string& line) {
    if (line.starts_with("Removing 24")) window.cancel = true;
  };
  EXPECT_FALSE(housekeeping_.ArchiveStills());
  EXPECT_FALSE(Exists(Stills() + "240301"));
  EXPECT_TRUE(Exists(Stills() + "240303"));
  EXPECT_EQ(busyCount, 0);
}

// The second call comes from inside the first, on the same thread, as its first folder is being
// removed, so it must be turned away and not wait. The outer run still ends well.
TEST_F(ArchiveTest, SecondRunIsRefusedWhileOneRuns) {
  bool inner = true;
  int busyInside = 0;
  window.onItem = [&](const std::string& line) {
    if (line != "Removing 240301") return;
    busyInside = busyCount;
    inner = housekeeping_.ArchiveStills();
  };
  EXPECT_TRUE(housekeeping_.ArchiveStills());
  EXPECT_FALSE(inner);
  EXPECT_EQ(busyInside, 1);
  EXPECT_EQ(busyCount, 0);
  EXPECT_NE(Log().find("Archive already in progress"), std::string::npos);
}

class DiskGuardTest : public HousekeepingFixture {
 protected:
  void SetUp() override {
    settings_.ArchiveDiskMonitor = true;
    settings_.ArchiveDiskSpace = 100;
    monitoring = true;
    // The worker calls this hook, so free may be changed only between ticks, once the worker has
    // handed back.
    housekeeping_.Attach().freeSpace = [this](const std::string& folder) -> std::optional<uint64_t> {
      queried = folder;
      return free;
    };
  }
  void Tick() {
    housekeeping_.CheckDiskSpace();
    WaitForWorker();
  }
  // The pattern also takes names without a dot, which the count of 120 for b0 to b119 in backup
  // rests on.
  int Count(const std::string& folder) {
    std::vector<std::string> names;
    int32_t count = 0;
    int64_t total = 0;
    ListFiles(names, Stills() + folder, "*.*", count, total);
    return count;
  }
  std::optional<uint64_t> free = 99ULL * 1024 * 1024;
  std::string queried;  // written by the worker, read after it handed back
};

TEST_F(DiskGuardTest, DeletesFiftyAtATimeOldestDayFirst) {
  MakePath(Stills() + "backup");
  for (int i = 0; i < 120; ++i) WriteText(Stills() + "backup/b" + std::to_string(i), "b");
  MakeDay("240301", 120);
  MakeDay("240302", 3);
  MakePath(Stills() + "240229");  // empty: passed over
  const std::string outside = dir_.path().toStdString() + "/outside";
  MakePath(outside);
  WriteText(outside + "/x.jpg", "x");
  ::symlink(outside.c_str(), (Stills() + "231231").c_str());
  Tick();
  EXPECT_EQ(queried, folders_.WorkingFolder);
  // Each tick deletes at most 50: 120 become 70, then 20. The third takes the last 20 and the
  // folder with them, and does not spend its other 30 on 240302.
  EXPECT_EQ(Count("240301"), 70);
  Tick();
  EXPECT_EQ(Count("240301"), 20);
  Tick();
  EXPECT_FALSE(Exists(Stills() + "240301"));
  EXPECT_EQ(Count("240302"), 3);
  EXPECT_EQ(Count("backup"), 120);
  EXPECT_TRUE(Exists(outside + "/x.jpg"));
  EXPECT_NE(Log().find("Disk Space low. Deleting old stills"), std::string::npos);
}

TEST_F(DiskGuardTest, LimitAndConditions) {
  // The limit is the default 100 MB: 104857600 bytes free is enough, one byte fewer is not.
  struct Case {
    uint64_t freeBytes;
    bool guardOn, monitoringOn;
    int left;
  };
  const Case cases[] = {{99ull << 20, true, true, 0},      {104857599, true, true, 0}, {104857600, true, true, 2},
                        {101ull << 20, true, true, 2},     {99ull << 20, false, true, 2},
                        {99ull << 20, true, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.freeBytes << " bytes free, guard " << c.guardOn << ", monitoring "
                                    << c.monitoringOn);
    MakeDay("240301", 2);
    free = c.freeBytes;
    settings_.ArchiveDiskMonitor = c.guardOn;
    monitoring = c.monitoringOn;
    Tick();
    EXPECT_EQ(Exists(Stills() + "240301") ? Count("240301") : 0, c.left);
  }
}

TEST_F(DiskGuardTest, FailingQueryDeletesNothingAndLogsOnce) {
  MakeDay("240301", 2);
  free.reset();
  Tick();
  Tick();
  EXPECT_EQ(Count("240301"), 2);
  const std::string line = "Free disk space could not be read for ";
  const std::string log = Log();
  EXPECT_NE(log.find(line), std::string::npos);
  // First and last find agree, so two failing ticks wrote one line.
  EXPECT_EQ(log.find(line), log.rfind(line));
}

TEST_F(DiskGuardTest, TickWhileTheWorkerIsHeldDoesNothing) {
  MakeDay("240301", 2);
  std::latch release(1);
  int timerFired = 0;
  // A queued timer runs inside the nested loop of a job held by the latch.
  QTimer::singleShot(0, [&] {
    // RunAndWait turns the event loop while the worker stands at the latch, so this timer fires
    // before the job can end. The check must return at once: if it waited for the worker, the
    // latch would never be released.
    ++timerFired;
    housekeeping_.CheckDiskSpace();  // finds the worker busy
    release.count_down();
  });
  bool done = false;
  housekeeping_.Worker().RunAndWait([&release] { release.wait(); }, [&done] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_EQ(timerFired, 1);
  EXPECT_FALSE(housekeeping_.Worker().Busy());
  EXPECT_EQ(Count("240301"), 2);
  Tick();
  EXPECT_FALSE(Exists(Stills() + "240301"));
}

// The check comes in the middle of an archive with 99 MB free. 240314 is too new for the archive,
// so only the disk guard could remove it, and its two stills show that the guard stood back.
TEST_F(DiskGuardTest, WaitsWhileAnArchiveRuns) {
  MakeDay("240301", 2);
  MakeDay("240314", 2);
  settings_.ArchiveAge = 7;
  window.onItem = [this](const std::string& line) {
    if (line == "Removing 240301") housekeeping_.CheckDiskSpace();
  };
  EXPECT_TRUE(housekeeping_.ArchiveStills());
  WaitForWorker();
  EXPECT_EQ(Count("240314"), 2);
}

}  // namespace
}  // namespace vorlane
