// The disk statistics of the Archive tab: sizes from directory entries, one scan per opening, and
// a close during the scan stops and joins it.
#include <QCoreApplication>
#include <QTabWidget>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <future>

#include "app/ui/globalset/disk_statistics.h"
#include "app/ui/globalset/tests/global_set_fixture.h"

namespace vorlane::testing {
namespace {

void Sparse(const std::string& path, off_t size) {
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

// Runs the event loop until the condition holds (the scan posts to this thread).
template <class F>
void ProcessUntil(F done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST_F(GlobalSetTest, StillsOfThreeGigabytesShowInFull) {
  MakePath(folders_.StillsFolder + "240101");
  Sparse(folders_.StillsFolder + "240101/a.jpg", 1536LL * 1024 * 1024);
  Sparse(folders_.StillsFolder + "240101/b.jpg", 1536LL * 1024 * 1024);
  Sparse(folders_.VideosFolder + "v.avi", 1024);
  auto w = Open();
  w->SelectTab(3);
  auto* stills = Box(*w, "DiskStills");
  ProcessUntil([&] { return stills->text().contains(" / "); });
  EXPECT_EQ(stills->text(), "3 GB / 1 KB");
  EXPECT_FALSE(Box(*w, "DiskTotal")->text().isEmpty());
  EXPECT_TRUE(Box(*w, "DiskFree")->text().endsWith("%)"));
}

TEST_F(GlobalSetTest, SecondArchiveVisitDoesNotRescan) {
  std::atomic<int> folders{0};
  DiskStatisticsScan::SetFolderHook([&](const std::string&) { ++folders; });
  auto w = Open();
  w->SelectTab(3);
  ProcessUntil([&] { return w->ScansStarted() == 1 && !w->Scan()->Running(); });
  w->SelectTab(0);
  w->SelectTab(3);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(w->ScansStarted(), 1);
  EXPECT_EQ(folders.load(), 1);  // the empty stills folder has no day folders; then the videos
  DiskStatisticsScan::SetFolderHook({});
}

TEST_F(GlobalSetTest, ClosingDuringTheScanStopsAndJoinsIt) {
  MakePath(folders_.StillsFolder + "240101");
  std::promise<void> entered;
  std::atomic<bool> entered_once{false};
  DiskStatisticsScan::SetFolderHook([&](const std::string&) {
    if (!entered_once.exchange(true)) entered.set_value();
  });
  auto w = Open();
  w->SelectTab(3);
  ProcessUntil([&] { return w->ScansStarted() == 1; });
  entered.get_future().wait();
  w->reject();
  EXPECT_FALSE(w->Scan()->Running());
  EXPECT_TRUE(w->Scan()->StopRequested());
  DiskStatisticsScan::SetFolderHook({});
}

TEST(DiskStatisticsScan, ProgressAtMostOncePerClockSecond) {
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString() + "/";
  for (const char* day : {"1", "2", "3"}) {
    MakePath(root + "Stills/" + day);
    for (int i = 0; i < 3; ++i) Sparse(root + "Stills/" + day + "/" + std::to_string(i), 1024);
  }
  std::vector<std::string> shown;
  std::atomic<int64_t> seconds{0};
  // Every read of the clock moves it half a second on.
  DiskStatisticsScan scan([&](const std::string& text) { shown.push_back(text); },
                          [&] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(500 * seconds++)); });
  scan.Start(root + "Stills/", root + "Videos/");
  ProcessUntil([&] { return !shown.empty() && shown.back().find(" / ") != std::string::npos; });
  EXPECT_EQ(shown.back(), "9 KB / 0 Bytes");
  EXPECT_GE(shown.size(), 3U);
}

}  // namespace
}  // namespace vorlane::testing
