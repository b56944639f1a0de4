#include <gtest/gtest.h>

#include "playback/tests/playback_fixture.h"

namespace vorlane {
namespace {

using testing::EventLog;

// Today is 1 June 2024 and is the shown day unless a test says otherwise.
class DayList : public ::testing::Test {
 protected:
  void SetUp() override { core.SetDate(-1); }
  void Add(const std::string& name, int32_t minute, int32_t msInMinute, int month = 6, int day = 1) {
    core.AddImage(name, 2024, month, day, minute, msInMinute);
  }
  static std::vector<std::string> Today(std::initializer_list<const char*> names) {
    std::vector<std::string> relative;
    for (const char* name : names) relative.push_back(std::string("20240601/") + name);
    return relative;
  }

  FakeClock clock{testing::LocalTime(2024, 6, 1, 15)};
  EventLog events;
  PlaybackCore core{clock, &events};
};

TEST_F(DayList, AddImageKeepsTimeOrderAndTheMinuteIndexTheFirst) {
  Add("c", 300, 0);
  EXPECT_EQ(core.GetOtherFrame(0), "");  // the first still of an empty list does not become current
  Add("a", 100, 0);
  EXPECT_EQ(core.GetOtherFrame(0), "20240601/c");  // no current: the latest before this add
  Add("b", 200, 5);
  Add("b2", 200, 5);  // equal keys keep their order
  Add("b0", 200, 1);
  Add("z", 5000, 0);      // minute clamped to 1439
  Add("y", 1439, 70000);  // msInMinute clamped to 59999
  Add("x", -20, -1);
  EXPECT_EQ(core.DayStillNames(), Today({"x", "a", "b0", "b", "b2", "c", "z", "y"}));

  EXPECT_EQ(core.GoToMinute(200, 1), 200);
  EXPECT_EQ(core.GetOtherFrame(0), "20240601/b0");
  Add("e1", 400, 7);
  Add("e2", 400, 7);
  EXPECT_EQ(core.GoToMinute(400, 1), 400);
  EXPECT_EQ(core.GetOtherFrame(0), "20240601/e1");
  EXPECT_EQ(core.GoToMinute(1439, 1), 1439);
  EXPECT_EQ(core.GetOtherFrame(0), "20240601/z");
  EXPECT_TRUE(events.Take().empty());
}

TEST_F(DayList, OnlyTodayOrAnOpenLoadTakesStillsIntoTheList) {
  Add("other-day", 10, 0, 5, 31);  // another day's still while today is shown enters the list
  EXPECT_EQ(core.DayStillNames(), std::vector<std::string>{"20240531/other-day"});

  core.SetDate(testing::DayNumberOf(2024, 5, 20));
  core.ClearDayList();
  Add("today", 20, 0);  // an earlier day is shown: only the loop list takes today's still
  EXPECT_TRUE(core.DayStillNames().empty());
  core.SetLooping(true);
  core.ShowFirstStill();
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"LoopChanged", "UpdateImage(20240601/today)"}));
}

TEST_F(DayList, EverySixteenthAddRebuildsTheTimeLine) {
  EXPECT_EQ(core.TimeLine(), "");
  for (int i = 0; i < 15; ++i) Add("s" + std::to_string(i), 10, i);
  EXPECT_EQ(core.TimeLine(), "");
  Add("s15", 11, 0);
  ASSERT_EQ(core.TimeLine().size(), 1440u);
  EXPECT_EQ(static_cast<unsigned char>(core.TimeLine()[10]), 255);
  EXPECT_EQ(static_cast<unsigned char>(core.TimeLine()[11]), 48 + 207 / 15);
  EXPECT_EQ(core.MinuteCounts()[10], 15);

  for (int i = 0; i < 15; ++i) Add("t" + std::to_string(i), 11, 100 + i);
  EXPECT_EQ(static_cast<unsigned char>(core.TimeLine()[11]), 48 + 207 / 15);
  Add("t15", 11, 200);
  EXPECT_EQ(static_cast<unsigned char>(core.TimeLine()[11]), 255);
  EXPECT_EQ(static_cast<unsigned char>(core.TimeLine()[10]), 48 + 207 * 15 / 17);
}

}  // namespace
}  // namespace vorlane
