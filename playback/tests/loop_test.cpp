/*
 * Drives PlaybackCore through loop mode on the current day and compares the recorded event lines
 * with the expected ones. AddImage supplies the stills, PlayStep takes the place of a timer tick,
 * and SetLooping and SetLoopImages decide which of the newest stills a walk may reach. Taking the
 * events also empties the log, so an expectation covers just the calls since the last Take, and
 * reordering calls changes which check sees their lines.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "playback/tests/playback_fixture.h"

namespace vorlane {
namespace {

using testing::EventLog;
using testing::Lines;

// Today (1 June 2024) is shown; its stills arrive through AddImage, one a minute from 10:00.
class Looping : public ::testing::Test {
 protected:
  void SetUp() override { core.SetDate(-1); }
  void AddToday(int count) {
    // Minute 600 + i is 10:00 plus i, the same minute Bare(i) writes into the name, so i has to
    // stay below 60.
    for (int i = 0; i < count; ++i) core.AddImage(Bare(i), 2024, 6, 1, 600 + i, 0);
  }
  static std::string Bare(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "2024060110%02d001.jpg", i);
    return name;
  }
  static std::string Name(int i) { return "20240601/" + Bare(i); }
  static std::string Update(int i) { return "UpdateImage(" + Name(i) + ")"; }
  Lines Steps(int count) {
    for (int i = 0; i < count; ++i) core.PlayStep();
    return events.Take();
  }

  testing::TempFolder box;
  FakeClock clock{testing::LocalTime(2024, 6, 1, 11)};
  EventLog events;
  testing::FakeTimer timer;
  // Declared last because it is built from the clock, the log and the timer, and members are
  // constructed in declaration order.
  PlaybackCore core{clock, &events, nullptr, &timer};
};

TEST_F(Looping, LoopOverTheNewestStillsNeverStops) {
  AddToday(12);
  // Silent, and kept as the day position that leaving loop mode returns to.
  core.SeekFrame(3, 0);
  core.SetLooping(true);
  // The newest of twelve stills is index 11, and 11 - 5 = 6.
  EXPECT_EQ(core.GetOtherFrame(0), Name(6));  // entering starts five steps back from the newest
  EXPECT_EQ(core.FrameIndex(), 0);
  core.Play();  // from the oldest of the five newest
  // Play puts the position on still 7, so the first step shows 8; after 11 the walk wraps to 7,
  // the oldest of the five.
  EXPECT_EQ(Steps(11), (Lines{"LoopChanged", "OnPlay", Update(8), Update(9), Update(10), Update(11), Update(7),
                              Update(8), Update(9), Update(10), Update(11), Update(7), Update(8)}));
  EXPECT_TRUE(core.IsPlaying());

  core.SetLoopImages(3);  // shorter than the position: three steps back from the newest
  EXPECT_EQ(core.GetOtherFrame(0), Name(8));
  core.ShowFirstStill();
  EXPECT_EQ(events.Take(), Lines{Update(8)});

  core.SetLooping(false);  // back to the day position kept when loop mode began
  EXPECT_EQ(core.GetOtherFrame(0), Name(3));
  EXPECT_EQ(events.Take(), Lines{"LoopChanged"});
}

TEST_F(Looping, WalksStopAtTheOlderOfTwoValidEntries) {
  AddToday(2);
  core.SetLooping(true);
  // Five steps back are not available with two stills, so entering ends at the older one.
  EXPECT_EQ(core.GetOtherFrame(0), Name(0));
  core.ShowFirstStill();
  core.SeekFrame(1, 1);
  core.ShowLastStill();
  core.GotoFrame(-3);
  EXPECT_EQ(core.GetOtherFrame(0), Name(0));
  core.Play();
  EXPECT_EQ(Steps(4), (Lines{"LoopChanged", Update(0), Update(1), "OnPlay", Update(1), Update(0), Update(1),
                             Update(0)}));
}

TEST_F(Looping, BrowseModeLeavesLoopModeWithTwoEvents) {
  AddToday(3);
  core.SetLooping(true);
  events.Take();
  core.SetBrowse(true);
  EXPECT_FALSE(core.Looping());
  EXPECT_EQ(events.Take(), (Lines{"LoopChanged", "LoopChanged"}));
}

TEST_F(Looping, ReloadInLoopModeKeepsTheCurrentStillInTheLoop) {
  const std::string folder = box / "20240601";
  testing::MakeFolder(folder);
  for (int i = 0; i < 12; ++i) testing::Touch(folder + "/" + Bare(i));
  core.SetHistoryDir(box.Path());
  core.SetLooping(true);
  core.Reload();
  // The reload reports still 6 again, 11 - 5, so the loop position survives the new list.
  EXPECT_EQ(events.Take(), (Lines{"LoopChanged", "LoadingSequence(0)", "LoadingSequence(2)", Update(6)}));
  EXPECT_EQ(core.GetOtherFrame(0), Name(6));
  EXPECT_FALSE(testing::Exists(folder + "/index.dat"));  // today's index is the engine's
  core.Play();
  EXPECT_EQ(Steps(2), (Lines{"OnPlay", Update(8), Update(9)}));
}

}  // namespace
}  // namespace vorlane
