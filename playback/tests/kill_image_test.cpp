/*
 * Deletes stills through PlaybackCore::KillImage in temporary folders and checks what is gone,
 * what is kept and which events are sent. The flag picks the reach: 0 takes the current still, 1
 * the shown day and 2 the day folders of the whole history. Deleting works on the loaded state, so
 * a test makes its files, calls Reload, optionally seeks to a frame and only then calls KillImage.
 * Because a wrong path here would remove other files, many tests place similar files nearby and
 * check that they survive.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "playback/tests/playback_fixture.h"

namespace vorlane {
namespace {

using testing::Exists;
using testing::Lines;
using testing::Touch;

// Runs the test body with the working folder set to another one, and puts it back.
class InFolder {
 public:
  // The working folder belongs to the whole process, so it must be put back even when a test
  // leaves early. The old one is saved in the initializer, before the body changes it.
  explicit InFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

class KillImage : public ::testing::Test {
 protected:
  void SetUp() override {
    history = box / "feed";
    ShowDay(15);
  }
  // Unlike a bare SetDate, this also creates the day's folder, so it exists even when a test adds
  // no stills.
  void ShowDay(int day) {
    core.SetHistoryDir(history);
    core.SetDate(testing::DayNumberOf(2024, 3, day));
    folder = history + "/" + DayFolderName(2024, 3, day, false);
    testing::MakeFolder(folder);
  }
  static std::string Still(int day, int second) {
    // Day 15 and second 2 give 202403151000021.jpg: 10:00:02 with suffix 1.
    char name[32];
    std::snprintf(name, sizeof name, "202403%02d1000%02d1.jpg", day, second);
    return name;
  }
  void MakeStills(int day, int count) {
    for (int i = 0; i < count; ++i) Touch(history + "/" + DayFolderName(2024, 3, day, false) + "/" + Still(day, i));
  }

  testing::TempFolder box;
  FakeClock clock{testing::LocalTime(2024, 6, 1)};
  testing::EventLog events;
  PlaybackCore core{clock, &events};
  std::string history;
  std::string folder;
};

TEST_F(KillImage, CurrentStillIsDeletedAndThePositionMoves) {
  MakeStills(15, 3);
  core.Reload();
  core.SeekFrame(0, 1);
  events.Take();
  // Frame 2 is the last, so the position falls back to 1.
  core.KillImage(0);  // the latest: one back
  EXPECT_FALSE(Exists(folder + "/" + Still(15, 2)));
  EXPECT_EQ(core.FrameIndex(), 1);
  EXPECT_EQ(core.DayStillNames().size(), 3u);  // the entry stays until the next load
  // Frame 2 is still in the list although its file is gone, so deleting frame 1 moves on to it.
  core.KillImage(0);  // has a later entry: one on
  EXPECT_FALSE(Exists(folder + "/" + Still(15, 1)));
  EXPECT_EQ(core.FrameIndex(), 2);
  EXPECT_TRUE(events.Take().empty());

  core.Reload();  // the index was dropped with the first deletion: the folder is scanned again
  EXPECT_EQ(core.DayStillNames(), Lines{"20240315/" + Still(15, 0)});
  events.Take();
  core.KillImage(0);  // the only still: deleted and the day reloaded
  // Unlike the two deletions before, this one leaves nothing to move to, so a full load runs with
  // its events.
  EXPECT_EQ(events.Take(), (Lines{"LoadingSequence(0)", "LoadingSequence(2)", "OnError(2)", "UpdateImage()"}));
  EXPECT_EQ(testing::FolderEntries(folder), Lines{"index.dat"});
}

// Today's index stays the engine's, but the deleted still's record leaves it, so the next load
// does not list a file that is gone; the other records keep their order.
TEST_F(KillImage, TodaysStillLeavesTodaysIndex) {
  core.SetDate(testing::DayNumberOf(2024, 6, 1));  // the clock's day
  folder = history + "/20240601";
  testing::MakeFolder(folder);
  for (const char* name : {"20240601100000a.jpg", "20240601100001b.jpg", "20240601100002c.jpg"}) {
    Touch(folder + "/" + name);
  }
  // The records are out of time order on purpose: seconds 0, 2, 1. Rewriting the index from the
  // sorted list would change their order and be noticed.
  ASSERT_TRUE(WriteFileBytes(folder + "/index.dat", Bytes{10, 0, 0, 10, 10, 0, 2, 12, 10, 0, 1, 11}));
  core.Reload();
  ASSERT_EQ(core.DayStillNames().size(), 3u);
  core.SeekFrame(0, 1);
  // The load sorts by time, so the last frame is the middle record of the file.
  ASSERT_EQ(core.DayStillNames()[static_cast<size_t>(core.FrameIndex())], "20240601/20240601100002c.jpg");

  core.KillImage(0);
  EXPECT_FALSE(Exists(folder + "/20240601100002c.jpg"));
  // Just the four bytes 10, 0, 2, 12 are gone.
  EXPECT_EQ(testing::ReadAll(folder + "/index.dat"), (Bytes{10, 0, 0, 10, 10, 0, 1, 11}));
  EXPECT_EQ(testing::FolderEntries(folder), (Lines{"20240601100000a.jpg", "20240601100001b.jpg", "index.dat"}));
  core.Reload();
  EXPECT_EQ(core.DayStillNames(), (Lines{"20240601/20240601100000a.jpg", "20240601/20240601100001b.jpg"}));
}

TEST_F(KillImage, WholeNamesAreDeleted) {
  const std::string longName = "20240315101500a_camera-one.jpg";
  ASSERT_EQ(longName.size(), 30u);
  Touch(folder + "/" + longName);
  // The first 24 characters, "20240315101500a_camera-o", exist as a file of their own. If the name
  // were cut to that length, this file would be deleted and the long one kept.
  Touch(folder + "/" + longName.substr(0, 24));
  core.Reload();
  core.KillImage(0);  // the only still: the reload writes the now empty day's index
  EXPECT_EQ(testing::FolderEntries(folder), (Lines{longName.substr(0, 24), "index.dat"}));
}

TEST_F(KillImage, ShownDayIsEmptiedWithProgressEveryFiveHundredFiles) {
  MakeStills(15, 60);
  // The numbers run from 110000 to 111139. Some, such as 110060, are no real times, yet the load
  // lists them all: 60 + 1140 = 1200.
  for (int i = 0; i < 1140; ++i) Touch(folder + "/20240315" + std::to_string(110000 + i) + "1.jpg");
  Touch(folder + "/Thumbs.db");
  core.Reload();
  ASSERT_EQ(core.DayStillNames().size(), 1200u);
  events.Take();
  core.KillImage(1);
  // With Thumbs.db there are 1201 files to delete, so progress is sent at 500 and 1000. The load
  // that follows finds no day.
  EXPECT_EQ(events.Take(), (Lines{"DeletionSequence", "DeletionSequence", "LoadingSequence(0)",
                                  "LoadingSequence(2)", "OnError(2)", "UpdateImage()"}));
  // Thumbs.db is removed along with the stills; left behind, it would keep the folder from being
  // deleted.
  EXPECT_FALSE(Exists(folder));
}

TEST_F(KillImage, EveryDayLeavesWhatTheSystemDidNotWrite) {
  MakeStills(15, 3);
  Touch(folder + "/readme.txt");
  testing::MakeFolder(folder + "/sub");
  Touch(folder + "/sub/" + Still(15, 9));
  ShowDay(14);
  MakeStills(14, 3);
  Touch(folder + "/index.dat");
  // A day folder named with a two-digit year counts as one too, although the core is showing
  // four-digit days.
  testing::MakeFolder(history + "/240316");
  Touch(history + "/240316/2403161200001.jpg");
  testing::MakeFolder(history + "/notes");
  Touch(history + "/notes/sketch.jpg");
  Touch(history + "/top.jpg");
  core.Reload();

  core.KillImage(2);
  // The 14th and the 16th held nothing but stills and an index, so their folders go. The 15th
  // loses its stills but stays for the sake of readme.txt and the subfolder.
  EXPECT_EQ(testing::FolderEntries(history), (Lines{"20240315", "notes", "top.jpg"}));
  EXPECT_EQ(testing::FolderEntries(history + "/20240315"), (Lines{"readme.txt", "sub"}));
  // Deleting does not go down into subfolders, even for a file with a proper still name.
  EXPECT_TRUE(Exists(history + "/20240315/sub/" + Still(15, 9)));
  EXPECT_TRUE(Exists(history + "/notes/sketch.jpg"));
}

TEST_F(KillImage, RefusedWithoutASafeHistoryFolder) {
  MakeStills(15, 2);
  core.Reload();
  events.Take();
  // With the working folder set to the history, an empty history path resolves to real day
  // folders, so a deletion that went ahead would find files to remove.
  InFolder inHistory(history);  // an empty history folder must not mean the working folder either
  PlaybackCore unset{clock, &events};
  unset.SetDate(testing::DayNumberOf(2024, 3, 15));
  unset.Reload();
  ASSERT_EQ(unset.DayStillNames().size(), 2u);  // relative to the working folder
  events.Take();
  for (const char* dir : {"", "/", "//", "/no/such/folder"}) {
    // The empty path is tested on a core that was never given a folder, the others on the loaded
    // one.
    PlaybackCore& target = std::string(dir).empty() ? unset : core;
    if (!std::string(dir).empty()) target.SetHistoryDir(dir);
    for (int16_t flags : {1, 2}) target.KillImage(flags);
    // No event means that neither a deletion nor the reload after it was begun.
    EXPECT_TRUE(events.Take().empty()) << dir;
  }
  // Two stills and the index written by the first load.
  EXPECT_EQ(testing::FolderEntries(folder).size(), 3u);
}

TEST_F(KillImage, NothingInLoopModeAndBrowseModeDeletesInTheBrowseFolder) {
  MakeStills(15, 2);
  core.Reload();
  core.SetLooping(true);
  // While looping, all three flags are refused, the single still included.
  for (int16_t flags : {0, 1, 2}) core.KillImage(flags);
  EXPECT_EQ(testing::FolderEntries(folder).size(), 3u);
  core.SetLooping(false);

  const std::string browse = box / "browse";
  // Holds files with the same names as the browse folder and becomes the working folder. Browse
  // names are bare, so a deletion that forgot to add the browse path would hit these instead.
  const std::string elsewhere = box / "elsewhere";
  for (const std::string& place : {browse, elsewhere}) {
    testing::MakeFolder(place);
    Touch(place + "/a.jpg");
    Touch(place + "/b.jpg");
  }
  InFolder inElsewhere(elsewhere);
  core.SetBrowsePath(browse);
  core.SetBrowse(true);
  core.Reload();
  // Whole-day and whole-history deletion have no meaning for a browse folder and must leave it
  // alone; only the current still can be deleted there.
  core.KillImage(1);
  core.KillImage(2);
  EXPECT_EQ(testing::FolderEntries(browse), (Lines{"a.jpg", "b.jpg"}));
  core.KillImage(0);
  EXPECT_EQ(testing::FolderEntries(browse), Lines{"b.jpg"});
  EXPECT_EQ(testing::FolderEntries(elsewhere), (Lines{"a.jpg", "b.jpg"}));
}

TEST_F(KillImage, LongHistoryFolderIsUsedWhole) {
  // Two parts of 150 characters, because a single name is limited to 255 on common file systems.
  // Together they exceed 300 before the box's own path is added.
  const std::string deep = box / std::string(150, 'a') + "/" + std::string(150, 'b');
  // The same path cut to 255 characters is made a real feed with the same still. Code that
  // shortened the path would load and delete there without any error, and the last check would
  // catch it.
  const std::string cut = deep.substr(0, 255);
  for (const std::string& feed : {deep, cut}) {
    testing::MakeFolder(feed + "/20240315");
    Touch(feed + "/20240315/" + Still(15, 0));
  }
  core.SetHistoryDir(deep);
  core.Reload();
  ASSERT_EQ(core.DayStillNames().size(), 1u);
  EXPECT_TRUE(Exists(deep + "/20240315/index.dat"));
  core.KillImage(1);
  EXPECT_FALSE(Exists(deep + "/20240315"));
  EXPECT_TRUE(Exists(cut + "/20240315/" + Still(15, 0)));
}

}  // namespace
}  // namespace vorlane
