// Two cores, each on its own thread, loading the same past day at the same time.
#include <gtest/gtest.h>

#include <thread>

#include "playback/tests/playback_fixture.h"

namespace vorlane {
namespace {

TEST(ConcurrentLoad, TwoLoadsOfOneDayWriteOneWholeIndex) {
  testing::TempFolder box;
  const std::string folder = box / "20240315";
  testing::MakeFolder(folder);
  const testing::StillDay day = testing::StillsEvery(1000, 1, 1);
  testing::LinkStills(folder, day.names);
  const FakeClock clock{testing::LocalTime(2024, 6, 1)};

  for (int round = 0; round < 4; ++round) {
    std::filesystem::remove(folder + "/index.dat");
    size_t seen[2] = {0, 0};
    const auto load = [&](size_t slot) {
      PlaybackCore core{clock};
      core.SetHistoryDir(box.Path());
      core.SetDate(testing::DayNumberOf(2024, 3, 15));
      core.Reload();
      seen[slot] = core.DayStillNames().size();
    };
    std::thread first(load, 0);
    std::thread second(load, 1);
    first.join();
    second.join();
    EXPECT_EQ(seen[0], 1000u);
    EXPECT_EQ(seen[1], 1000u);
    EXPECT_TRUE(testing::ReadAll(folder + "/index.dat") == day.index) << round;
    EXPECT_EQ(testing::FolderEntries(folder).size(), 1001u) << round;  // no temporary file left
  }
}

}  // namespace
}  // namespace vorlane
