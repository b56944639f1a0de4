// The index rebuild worker: which feeds it takes, what it writes, and stopping it.
#include <sys/stat.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "playback/day_scan.h"
#include "playback/index_rebuild.h"
#include "playback/tests/playback_fixture.h"

namespace vorlane {
namespace {

using testing::Lines;

// Records the lines; can hold the worker after a given pass until it is stopped or released.
class RecordingSink : public RebuildSink {
 public:
  void Notify(const std::string& line) override {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  }
  // Added as a line of its own, so a comparison of the lines also proves that nothing is reported
  // after the end. The wake-up is for WaitDone; Notify needs none, as nobody waits for an ordinary
  // line.
  void Done() override {
    std::lock_guard lock(mutex_);
    lines_.push_back("done");
    changed_.notify_all();
  }
  void Passed(int32_t passes, const std::stop_token& stop) override {
    // Read without the lock, so a test must set holdAtPass before it starts the worker.
    if (passes != holdAtPass) return;
    std::unique_lock lock(mutex_);
    held_ = true;
    changed_.notify_all();
    // Returns on Release or as soon as a stop is requested. Without the stop token, destroying a
    // rebuild whose worker is held here would wait forever in the join. The lock is given up while
    // waiting, so the test can still read the lines.
    changed_.wait(lock, stop, [this] { return released_; });
  }

  // Returns once the worker has reached the chosen pass. The scan must be long enough to get
  // there, or this never returns. held_ is not cleared again, so a sink serves for one hold.
  void WaitHeld() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return held_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  Lines WaitDone() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !lines_.empty() && lines_.back() == "done"; });
    return lines_;
  }
  Lines LinesSoFar() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

  // Left at -1, it matches no pass count from zero up and the worker runs through.
  int32_t holdAtPass = -1;

 private:
  std::mutex mutex_;
  // The _any form is needed because std::condition_variable has no wait that takes a stop token.
  std::condition_variable_any changed_;
  Lines lines_;
  bool held_ = false;
  bool released_ = false;
};

class IndexRebuildTest : public ::testing::Test {
 protected:
  // A feed whose day 15 March 2024 holds count stills and, when withIndex, their index.
  testing::StillDay MakeFeed(const std::string& feed, int count, bool withIndex) {
    // The returned day holds both the still names and the index bytes that belong to them, so a
    // test can compare what the worker wrote with what the names call for.
    const testing::StillDay day = testing::StillsEvery(count, 7, 1);
    testing::MakeFolder(box / feed + "/20240315");
    testing::LinkStills(box / feed + "/20240315", day.names);
    if (withIndex) WriteFileBytes(box / feed + "/20240315/index.dat", day.index);
    return day;
  }

  testing::Sandbox box;
  FakeClock clock{testing::LocalTime(2024, 6, 1)};
  // Tests create their IndexRebuild as a local, so it is destroyed, and its worker joined, before
  // the sink and clock it uses.
  RecordingSink sink;
};

TEST_F(IndexRebuildTest, TakesFolderFeedsHoldingTheDayFolderSortedIgnoringCase) {
  MakeFeed("beta", 1, false);
  MakeFeed("Alpha", 1, false);
  testing::MakeFolder(box / "gamma/20240314");
  testing::MakeFolder(box / "notes");
  testing::Touch(box / "notes/20240315");  // a file, not a day folder
  testing::Touch(box / "plain");
  const std::vector<std::string> expected = {"Alpha", "beta"};
  EXPECT_EQ(FindRebuildFeeds(box.Path(), "20240315"), expected);
  // A slash at the end of the path must not change the result.
  EXPECT_EQ(FindRebuildFeeds(box.Path() + "/", "20240315"), expected);
  EXPECT_TRUE(FindRebuildFeeds(box / "missing", "20240315").empty());
}

TEST_F(IndexRebuildTest, ProbesNothingForADayThatIsNotEightDigitsOfARealDate) {
  MakeFeed("feed", 1, false);
  testing::MakeFolder(box / "feed/sub");
  // "feed/../.." and "feed/sub/.." are folders: a day taken as a path would find them.
  for (const char* day : {"../..", "..", "20241301", "2024011", "202401011", "19691231", "20230229", "2024O315"}) {
    // Besides the paths, the list has month 13, seven and nine digits, a year before 1970, 29
    // February in a common year and a letter O in place of a zero. Each must be refused by the
    // parser and by the search alike.
    EXPECT_TRUE(FindRebuildFeeds(box.Path(), day).empty()) << day;
    EXPECT_FALSE(ParseRebuildDay(day)) << day;
  }
  EXPECT_EQ(ParseRebuildDay("20240229")->dayNumber, testing::DayNumberOf(2024, 2, 29));
}

TEST_F(IndexRebuildTest, WritesAMissingIndexAndLeavesAnExistingOne) {
  const testing::StillDay missing = MakeFeed("a", 40, false);
  MakeFeed("b", 40, true);
  const Bytes own = {9, 9, 9, 1, 10, 0, 0, 2};  // not what a scan would give
  WriteFileBytes(box / "b/20240315/index.dat", own);
  // Sets the file's time back to 2001. A worker that rewrote the file with the same bytes would
  // pass the content check but change this time.
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (box / "b/20240315/index.dat").c_str(), old, 0), 0);

  IndexRebuild rebuild(clock, sink);
  ASSERT_TRUE(rebuild.Start(box.Path(), "20240315", {"a", "b"}));
  // A feed whose index already exists gets the same two lines as one whose index is written, so
  // the lines don't tell which of the two happened.
  const Lines expected = {"Rebuilding Indexes....",          "Rebuilding Indexes for feed a.",
                          "Indexes for feed a rebuilt.",     "Rebuilding Indexes for feed b.",
                          "Indexes for feed b rebuilt.",     "Finished rebuilding indexes.",
                          "done"};
  EXPECT_EQ(sink.WaitDone(), expected);
  EXPECT_EQ(testing::ReadAll(box / "a/20240315/index.dat"), missing.index);
  EXPECT_EQ(testing::ReadAll(box / "b/20240315/index.dat"), own);
  struct stat info {};
  ASSERT_EQ(::stat((box / "b/20240315/index.dat").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
}

TEST_F(IndexRebuildTest, WritesNoIndexForToday) {
  MakeFeed("a", 3, false);
  // This clock stands on the day being rebuilt, so its folder counts as still being filled and an
  // index could miss later stills.
  FakeClock onTheDay{testing::LocalTime(2024, 3, 15)};
  IndexRebuild rebuild(onTheDay, sink);
  ASSERT_TRUE(rebuild.Start(box.Path(), "20240315", {"a"}));
  // The worker runs on its own thread; checking for the file before it is done would prove
  // nothing.
  sink.WaitDone();
  EXPECT_FALSE(testing::Exists(box / "a/20240315/index.dat"));
}

TEST_F(IndexRebuildTest, RefusesASecondStartWhileRunning) {
  MakeFeed("a", 20, false);
  // With 20 stills, pass 5 falls inside the scan, so the worker is certain to be running for the
  // checks below.
  sink.holdAtPass = 5;
  IndexRebuild rebuild(clock, sink);
  ASSERT_TRUE(rebuild.Start(box.Path(), "20240315", {"a"}));
  sink.WaitHeld();
  EXPECT_TRUE(rebuild.Running());
  EXPECT_FALSE(rebuild.Start(box.Path(), "20240315", {"a"}));
  sink.Release();
  EXPECT_EQ(sink.WaitDone().back(), "done");
  // The refused start must not disturb the first one, which still finishes its index.
  EXPECT_TRUE(testing::Exists(box / "a/20240315/index.dat"));
}

TEST_F(IndexRebuildTest, DestroyedDuringAScanJoinsAndWritesNothing) {
  testing::Sandbox memory(true);
  // 5000 stills against a hold at pass 100 leave most of the scan undone when the stop comes.
  const testing::StillDay day = testing::StillsEvery(5000, 17, 2);
  testing::MakeFolder(memory / "big/20240315");
  testing::LinkStills(memory / "big/20240315", day.names);
  sink.holdAtPass = 100;
  auto rebuild = std::make_unique<IndexRebuild>(clock, sink);
  ASSERT_TRUE(rebuild->Start(memory.Path(), "20240315", {"big"}));
  sink.WaitHeld();
  rebuild.reset();  // stops the held worker and joins it
  // Neither the "rebuilt" line nor "done" follows a stop. The worker has been joined by now, so no
  // line can arrive after this reading.
  const Lines expected = {"Rebuilding Indexes....", "Rebuilding Indexes for feed big."};
  EXPECT_EQ(sink.LinesSoFar(), expected);
  // An interrupted scan must leave neither an index listing only part of the stills nor its
  // temporary file.
  for (const std::string& name : testing::FolderEntries(memory / "big/20240315")) {
    EXPECT_NE(name, "index.dat");
    EXPECT_FALSE(IsDayIndexTempName(name)) << name;
  }
}

}  // namespace
}  // namespace vorlane
