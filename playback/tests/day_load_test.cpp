/*
 * Loads days of stills through PlaybackCore from temporary folders and checks the list of names,
 * the pass count in Images(), the events sent and the files left on disk. The first load of a past
 * day scans its folder and may write index.dat; a later load takes the names from that index
 * instead. Reload does a whole load in one call, while StartImageLoad, ImageLoadPass and
 * FinishImageLoad let a test stop partway. A history folder and date, or a browse folder, must be
 * set before loading. Take empties the event log, so an expected list holds just what came since
 * the previous Take. The last test runs StillScan alone, without a core.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "playback/day_scan.h"
#include "playback/history_format.h"
#include "playback/tests/playback_fixture.h"

namespace vorlane {
namespace {

using testing::EventLog;
using testing::TempFolder;

std::vector<std::string> Strings(std::initializer_list<const char*> items) { return {items.begin(), items.end()}; }

// Members are built in the order declared and destroyed in reverse. The core is handed the clock
// and the event log, so both must stay declared above it to outlive it, and the box goes last of
// all with the files.
class DayLoad : public ::testing::Test {
 protected:
  // Today is 1 June 2024; the days loaded are earlier unless a test is about today.
  void ShowDay(int year, int month, int day, bool twoDigitYear = false) {
    // This only points the core at a day: it creates no folder and loads nothing. A test calls
    // MakeStills or MakeFolder if the folder should exist, then loads. The year style goes to both
    // the core and the folder name, which must agree: 15 March 2024 is 20240315 or, with two
    // digits, 240315.
    core.SetHistoryDir(box.Path());
    core.SetBastielStyle(twoDigitYear);
    core.SetDate(testing::DayNumberOf(year, month, day));
    folder = box / DayFolderName(year, month, day, twoDigitYear);
  }
  void MakeStills(const std::vector<std::string>& names) {
    testing::MakeFolder(folder);
    for (const std::string& name : names) testing::Touch(folder + "/" + name);
  }
  std::string Index() const { return folder + "/index.dat"; }
  // Gives the exact bytes of an index file: four per record, in the order hour, minute, second,
  // suffix, with no header or separator.
  static Bytes Records(std::initializer_list<IndexRecord> records) {
    Bytes bytes;
    for (const IndexRecord& record : records) AppendRecord(bytes, record);
    return bytes;
  }

  TempFolder box;
  FakeClock clock{testing::LocalTime(2024, 6, 1)};
  EventLog events;
  PlaybackCore core{clock, &events};
  std::string folder;
};

TEST_F(DayLoad, FirstLoadWritesTheIndexTheSecondReadsItBack) {
  for (const bool twoDigitYear : {false, true}) {
    SCOPED_TRACE(twoDigitYear);
    // The core and log are shared by both rounds, so events of the first round must be cleared
    // before the second is compared.
    events.Take();
    ShowDay(2024, 3, 15, twoDigitYear);
    const std::string day = DayFolderName(2024, 3, 15, twoDigitYear);
    // Created out of order; the scan reads them in name order.
    MakeStills({day + "235959z.jpg", day + "091530a.jpg", day + "0000000.jpg", day + "0915302.jpg"});
    const std::vector<std::string> expected = {day + "/" + day + "0000000.jpg", day + "/" + day + "0915302.jpg",
                                               day + "/" + day + "091530a.jpg", day + "/" + day + "235959z.jpg"};

    core.Reload();
    EXPECT_EQ(core.Images(), 4);
    EXPECT_EQ(core.DayStillNames(), expected);
    // The last name character becomes the suffix value: digits stand for 0 to 9 and letters for 10
    // to 35, so "a" is 10 and "z" is 35. That is why 0915302 comes before 091530a within the same
    // second.
    EXPECT_EQ(testing::ReadAll(Index()), Records({{0, 0, 0, 0}, {9, 15, 30, 2}, {9, 15, 30, 10}, {23, 59, 59, 35}}));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"LoadingSequence(0)", "LoadingSequence(2)",
                                                        "UpdateImage(" + expected[0] + ")"}));
    // The four stills and index.dat make five.
    EXPECT_EQ(testing::FolderEntries(folder).size(), 5u);  // no temporary file left

    core.Reload();
    EXPECT_EQ(core.Images(), 5);  // the pass that meets the end of the index counts too
    EXPECT_EQ(core.DayStillNames(), expected);
  }
}

TEST_F(DayLoad, TruncatedIndexDropsThePartialRecord) {
  ShowDay(2024, 3, 15);
  testing::MakeFolder(folder);
  const Bytes whole = Records({{8, 0, 0, 1}, {8, 0, 1, 1}, {9, 30, 0, 0}});
  // A record takes four bytes, so one to three extra bytes can't complete a fourth. The filler 5
  // is a valid value in any field, so a torn record that was wrongly accepted would show up as an
  // extra still instead of being dropped by the range check.
  for (const size_t extra : {1u, 2u, 3u}) {
    Bytes truncated = whole;
    truncated.resize(whole.size() + extra, 5);
    WriteFileBytes(Index(), truncated);
    core.Reload();
    EXPECT_EQ(core.DayStillNames().size(), 3u) << extra;
    // Three whole records plus the pass that finds the end.
    EXPECT_EQ(core.Images(), 4) << extra;
  }
}

TEST_F(DayLoad, IndexRecordsOutOfRangeAreSkipped) {
  ShowDay(2024, 3, 15);
  testing::MakeFolder(folder);
  // Each bad record has one field just past its limit: hour 24, minute 60, second 60, suffix 36.
  // Good records stand between and after them, so reading has to go on after a skip. The folder
  // holds no stills at all: names are built from the records without looking for the files.
  WriteFileBytes(Index(), Records({{24, 0, 0, 0}, {7, 0, 0, 1}, {1, 60, 0, 0}, {1, 2, 60, 0}, {1, 2, 3, 36},
                                      {7, 0, 0, 2}}));
  core.Reload();
  EXPECT_EQ(core.DayStillNames(), Strings({"20240315/202403150700001.jpg", "20240315/202403150700002.jpg"}));
}

TEST_F(DayLoad, EmptyFolderGetsAnEmptyIndexAndMissingFolderNone) {
  ShowDay(2024, 3, 15);
  testing::MakeFolder(folder);
  core.Reload();
  // A day without stills reports OnError(2) and then updates the image with an empty name, so a
  // listener is told that nothing is shown.
  EXPECT_EQ(events.Take(), Strings({"LoadingSequence(0)", "LoadingSequence(2)", "OnError(2)", "UpdateImage()"}));
  EXPECT_TRUE(testing::Exists(Index()));
  EXPECT_TRUE(testing::ReadAll(Index()).empty());
  EXPECT_EQ(core.Images(), 0);
  // The time line has one character per minute, 24 * 60 = 1440, and '0' marks a minute without
  // stills.
  EXPECT_EQ(core.TimeLine(), std::string(1440, '0'));

  ShowDay(2024, 3, 16);
  core.Reload();
  EXPECT_EQ(events.Take(), Strings({"LoadingSequence(0)", "LoadingSequence(2)", "OnError(2)", "UpdateImage()"}));
  // The missing folder sends the same events as the empty one, but loading must not create it just
  // to hold an index.
  EXPECT_FALSE(testing::Exists(folder));
}

TEST_F(DayLoad, LoadFinishedEarlyLeavesNoIndex) {
  ShowDay(2024, 3, 15);
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) names.push_back("202403151000" + std::to_string(10 + i) + "0.jpg");
  MakeStills(names);

  core.StartImageLoad();
  // Three of ten stills are taken in. An index written now would list three, and the next load
  // would trust it and lose the other seven.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(core.ImageLoadPass());
  core.FinishImageLoad();
  EXPECT_EQ(core.Images(), 3);
  EXPECT_FALSE(testing::Exists(Index()));
  // Ten entries are the stills alone, so this rules out a leftover temporary file as well as an
  // index.
  EXPECT_EQ(testing::FolderEntries(folder).size(), 10u);

  // A load begun again, and one dropped with its core, leave nothing behind either.
  core.StartImageLoad();
  EXPECT_TRUE(core.ImageLoadPass());
  core.StartImageLoad();
  core.FinishImageLoad();
  {
    // This core goes out of scope with its load still open and FinishImageLoad never called, so
    // its destructor has to clean up.
    PlaybackCore dropped(clock);
    dropped.SetHistoryDir(box.Path());
    dropped.SetDate(testing::DayNumberOf(2024, 3, 15));
    dropped.StartImageLoad();
    EXPECT_TRUE(dropped.ImageLoadPass());
  }
  EXPECT_EQ(testing::FolderEntries(folder).size(), 10u);

  core.StartImageLoad();
  while (core.ImageLoadPass()) {
  }
  EXPECT_FALSE(core.ImageLoadPass());  // passes after the end add nothing
  core.FinishImageLoad();
  EXPECT_EQ(core.Images(), 10);
  EXPECT_EQ(core.DayStillNames().size(), 10u);
  // Ten records of four bytes; the earlier abandoned loads do not keep a complete one from writing
  // the index.
  EXPECT_EQ(testing::ReadAll(Index()).size(), 40u);
}

TEST_F(DayLoad, NoIndexWhereItWouldHideStills) {
  struct Case {
    const char* what;
    int day;
    std::vector<std::string> names;
  };
  // A record can only give back a name with the shown day, a lower-case or digit suffix and the
  // extension ".jpg". One still that breaks this is enough to leave the whole folder without an
  // index: on the 11th, the name ending in "a" would fit a record but the one ending in "A" would
  // not.
  const std::vector<Case> cases = {
      {"today's folder belongs to the engine", 1, {"202406010800001.jpg"}},
      {"no sequence character", 10, {"202406100800001.jpg", "20240610080001.jpg"}},
      {"upper-case sequence letter", 11, {"20240611080000A.jpg", "20240611080001a.jpg"}},
      {"upper-case extension", 12, {"20240612080000a.JPG"}},
      {"another day's name", 13, {"20240614080000a.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own day and so its own folder, which keeps one case's files out of the
    // next one's counts.
    ShowDay(2024, 6, c.day);
    MakeStills(c.names);
    core.Reload();
    // The stills are loaded all the same; only the index is withheld.
    EXPECT_EQ(core.DayStillNames().size(), c.names.size());
    EXPECT_FALSE(testing::Exists(Index()));
    EXPECT_EQ(testing::FolderEntries(folder).size(), c.names.size());
  }
}

TEST_F(DayLoad, FileTimesOrderStillsAndSameSecondKeepsNameOrder) {
  ShowDay(2024, 3, 15);
  MakeStills({"b.jpg", "a.jpg", "c.jpg", "D.JPG", "notes.txt"});
  // A folder with a still's extension must not be listed, just as notes.txt must not.
  testing::MakeFolder(folder + "/sub.jpg");
  const auto setTime = [&](const char* name, int hour, int minute, int second) {
    const std::time_t t = std::chrono::system_clock::to_time_t(testing::LocalTime(2024, 3, 15, hour, minute, second));
    // The first entry is the access time and the second the modification time. Both are whole
    // seconds, so a.jpg and c.jpg tie exactly.
    const timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder + "/" + name).c_str(), times, 0), 0);
  };
  setTime("a.jpg", 10, 0, 5);
  setTime("b.jpg", 9, 0, 0);
  setTime("c.jpg", 10, 0, 5);
  setTime("D.JPG", 8, 0, 0);
  core.SetUseFilename(false);
  core.Reload();
  // By time, D.JPG at 8:00 and b.jpg at 9:00 come first. The tie at 10:00:05 falls back to name
  // order, a before c, whatever order the files were made in.
  EXPECT_EQ(core.DayStillNames(),
            Strings({"20240315/D.JPG", "20240315/b.jpg", "20240315/a.jpg", "20240315/c.jpg"}));
  EXPECT_EQ(core.Images(), 4);
  EXPECT_FALSE(testing::Exists(Index()));  // names that no record gives back
}

TEST_F(DayLoad, BrowseModeReadsTheBrowseFolderWithBareNames) {
  testing::MakeFolder(box / "browse");
  for (const char* name : {"240315120000a.jpg", "20240315110000b.jpg", "holiday.jpg"}) testing::Touch(box / "browse/" + name);
  core.SetBrowsePath(box / "browse");
  core.SetBrowse(true);
  core.Reload();
  // This is the order of the times in the names, not of the names themselves, which would put
  // holiday.jpg last. Having no digits to read, it counts as midnight and goes ahead of 11:00 and
  // 12:00. Both year lengths are understood within one folder.
  EXPECT_EQ(core.DayStillNames(), Strings({"holiday.jpg", "20240315110000b.jpg", "240315120000a.jpg"}));
  EXPECT_EQ(events.Take().back(), "UpdateImage(holiday.jpg)");
  EXPECT_FALSE(testing::Exists(box / "browse/index.dat"));
}

TEST_F(DayLoad, TimeLineCodesFromMinuteCounts) {
  ShowDay(2024, 3, 15);
  MakeStills({"202403150010001.jpg", "202403150010002.jpg", "202403150020001.jpg"});
  core.Reload();
  std::string expected(1440, '0');
  // Minute 10 has two stills and gets 255, minute 20 has one and gets 151. 255 is not tied to a
  // fixed count: minutes with 60 stills get it too in the whole-day test below. The casts are
  // needed because both values exceed the range of a signed char.
  expected[10] = static_cast<char>(255);
  expected[20] = static_cast<char>(151);
  EXPECT_EQ(core.TimeLine(), expected);
}

TEST_F(DayLoad, ProgressEveryTwoHundredFiftyPassesAndQuietLoads) {
  ShowDay(2024, 3, 15);
  testing::MakeFolder(folder);
  Bytes records;
  // One still a minute from 00:00 to 09:59: i = 599 gives hour 9, minute 59.
  for (int i = 0; i < 600; ++i) AppendRecord(records, IndexRecord{static_cast<uint8_t>(i / 60), static_cast<uint8_t>(i % 60), 0, 0});
  WriteFileBytes(Index(), records);
  core.Reload();
  // 600 records and the end make 601 passes, so progress is reported at 250 and 500, between the
  // opening 0 and the closing 2.
  EXPECT_EQ(events.Take(), Strings({"LoadingSequence(0)", "LoadingSequence(1)", "LoadingSequence(1)",
                                    "LoadingSequence(2)", "UpdateImage(20240315/202403150000000.jpg)"}));
  EXPECT_EQ(core.Images(), 601);
  const std::string timeLine = core.TimeLine();

  core.SetQuietLoad(true);
  core.Reload();
  EXPECT_TRUE(events.Take().empty());
  // The count is not reset by a quiet load: 601 + 601 = 1202. The ordinary load further down
  // starts again from zero.
  EXPECT_EQ(core.Images(), 1202);  // quiet loads keep counting passes
  EXPECT_EQ(core.TimeLine(), timeLine);
  core.Reload();  // the flag ended with the quiet load
  EXPECT_EQ(events.Take().size(), 5u);
  EXPECT_EQ(core.Images(), 601);
}

TEST_F(DayLoad, StartingALoadClosesTheOpenOne) {
  ShowDay(2024, 3, 15);
  MakeStills({"202403151000001.jpg", "202403151000011.jpg", "202403151000021.jpg"});
  // Counts this process's open descriptors through Linux's /proc. The iterator holds a descriptor
  // of its own while it reads, but that adds the same to both counts, so comparing them still
  // works.
  const auto openFiles = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
  };
  core.Reload();  // writes the index
  const auto before = openFiles();
  core.StartImageLoad();
  EXPECT_TRUE(core.ImageLoadPass());
  // The index is open for reading at this point. Starting again must close it first, or one
  // descriptor would leak and the counts would differ.
  core.StartImageLoad();
  while (core.ImageLoadPass()) {
  }
  core.FinishImageLoad();
  EXPECT_EQ(openFiles(), before);
  EXPECT_EQ(core.DayStillNames().size(), 3u);
  // Three records and the end; the pass made before the restart is not carried over.
  EXPECT_EQ(core.Images(), 4);
}

TEST(DayLoadWholeDay, OneStillEverySecond) {
  TempFolder box(TempFolder::InMemoryParent());
  FakeClock clock{testing::LocalTime(2024, 6, 1)};
  PlaybackCore core{clock};
  core.SetHistoryDir(box.Path());
  core.SetDate(testing::DayNumberOf(2024, 3, 15));
  const std::string folder = box / "20240315";
  testing::MakeFolder(folder);
  const testing::StillDay day = testing::StillsEvery(86400, 1, 0);
  testing::LinkStills(folder, day.names);
  core.Reload();
  EXPECT_EQ(core.Images(), 86400);
  const Bytes index = testing::ReadAll(folder + "/index.dat");
  EXPECT_EQ(index.size(), 345600u);
  // Compared inside EXPECT_TRUE so that a failure does not print two arrays of 345600 bytes, which
  // is 86400 records of four bytes.
  EXPECT_TRUE(index == day.index);
  // With a still in each minute, a seek has no reason to land on a neighbouring one.
  for (int32_t minute = 0; minute < 1440; ++minute) ASSERT_EQ(core.GoToMinute(minute, 1), minute);
  EXPECT_EQ(core.TimeLine(), std::string(1440, static_cast<char>(255)));

  core.Reload();
  EXPECT_EQ(core.Images(), 86401);
  core.SeekFrame(0, 1);
  // Frames count from zero, so the last of 86400 is 86399. Time is in minutes of the day: 23 * 60
  // + 59 = 1439.
  EXPECT_EQ(core.FrameIndex(), 86399);
  EXPECT_EQ(core.Time(), 1439);
  EXPECT_EQ(core.GetOtherFrame(0), "20240315/202403152359590.jpg");
}

// The scan's order: by name ignoring case, names equal but for case by their bytes; names that
// share their first 16 characters and names that are prefixes of others included.
TEST(DayScan, ListsStillsByNameIgnoringCase) {
  TempFolder box;
  const std::string folder = box.Path();
  // Ignoring case, "." sorts before digits and digits before letters, so "b.JPG" precedes "b1" and
  // "b1" precedes "B2". "A" and "a" differ only in case, so their bytes decide and the capital
  // goes first. The name starting with bytes above ASCII goes last, which needs them compared as
  // unsigned.
  const std::vector<std::string> expected = {
      "20240315080000.jpg",   "20240315080000A.jpg",  "20240315080000a.jpg",
      "20240315080000b.JPG",  "20240315080000b1.jpg", "20240315080000B2.jpg",
      "20240315080000b2x.jpg", "2024031508000~.jpg",  "a.jpg",
      "B.jpg",                "c.Jpg",                "\xc3\xa9.jpg",
  };
  // Created in reverse, so a scan that kept creation order would fail.
  for (auto it = expected.rbegin(); it != expected.rend(); ++it) testing::Touch(folder + "/" + *it);
  testing::Touch(folder + "/notes.txt");
  const StillScan scan(folder, false);
  std::vector<std::string> names;
  for (size_t i = 0; i < scan.Size(); ++i) names.emplace_back(scan.Name(i));
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace vorlane
