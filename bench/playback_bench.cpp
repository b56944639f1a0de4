// A day folder of 20,000 stills: building its index.dat on the first load (scan, sort, write,
// rename), the folder scan of that load alone, and loading the day again from that index, each
// beside a plain listing of the folder.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/time/clock.h"
#include "playback/day_date.h"
#include "playback/day_scan.h"
#include "playback/history_format.h"
#include "playback/playback_core.h"

namespace {

constexpr int kStills = 20000;

// A history folder with one day (15 March 2024) of stills, removed at exit.
class DayFolder {
 public:
  // mkdtemp writes the final name into the pattern itself. When it fails, history_ stays empty,
  // which the destructor takes as nothing to remove.
  DayFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlane-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    history_ = pattern;
    day_ = history_ + "/20240315";
    std::filesystem::create_directory(day_);
    const int dirFd = ::open(day_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string first;
    for (int i = 0; i < kStills; ++i) {
      // Spreads the stills over the day, 4.32 s apart: the last, i = 19999, gives 86395, which is
      // 23:59:55. The product is an int, so more than 24,856 stills would overflow it.
      const int second = i * 86400 / kStills;
      const vorlane::IndexRecord record{static_cast<uint8_t>(second / 3600), static_cast<uint8_t>(second / 60 % 60),
                                        static_cast<uint8_t>(second % 60), static_cast<uint8_t>(i % 4)};
      const std::string name = vorlane::StillFileName(2024, 3, 15, record, false);
      // Only the first still is created, as an empty file; the others are hard links to it, which
      // fills the folder with names without making 20,000 files.
      if (first.empty()) {
        first = name;
        ::close(::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
      } else {
        ::linkat(dirFd, first.c_str(), dirFd, name.c_str(), 0);
      }
    }
    ::close(dirFd);
  }
  ~DayFolder() {
    if (!history_.empty()) std::filesystem::remove_all(history_);
  }

  const std::string& History() const { return history_; }
  const std::string& Day() const { return day_; }
  std::string Index() const { return day_ + "/index.dat"; }

 private:
  std::string history_;
  std::string day_;
};

// Built on first use and shared by all benchmarks here, so an index.dat written by one is still
// there for the next.
DayFolder& Folder() {
  static DayFolder folder;
  return folder;
}

void ShowDay(vorlane::PlaybackCore& core) {
  // SetDate takes the day number, which ToDayNumber has to work out from the three fields first.
  vorlane::DayDate date{.day = 15, .month = 3, .year = 2024};
  date.ToDayNumber();
  core.SetHistoryDir(Folder().History());
  core.SetDate(date.dayNumber);
}

// Names come unsorted and include "." and ".."; a folder that cannot be opened gives an empty
// list.
std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

void IndexBuildOurs(benchmark::State& state) {
  vorlane::PlaybackCore core(vorlane::SystemClock::Instance());
  ShowDay(core);
  for (auto _ : state) {
    // The index is removed before every pass, with the clock stopped, because a Reload that finds
    // one would not scan the folder.
    state.PauseTiming();
    ::unlink(Folder().Index().c_str());
    state.ResumeTiming();
    core.Reload();
  }
  if (core.Images() != kStills) state.SkipWithError("the scan did not read every still");
}

void IndexLoadOurs(benchmark::State& state) {
  vorlane::PlaybackCore core(vorlane::SystemClock::Instance());
  ShowDay(core);
  core.Reload();  // writes the index when it is missing
  for (auto _ : state) core.Reload();
  // A day read from its index counts one image more than a day just scanned (20,001 against
  // 20,000), so the count tells which way the load went.
  if (core.Images() != kStills + 1) state.SkipWithError("the day was not read from its index");
}

void FolderScanOurs(benchmark::State& state) {
  size_t listed = 0;
  for (auto _ : state) listed = vorlane::StillScan(Folder().Day(), false).Size();
  // The count must be exact even when index.dat lies in the folder, so the scan may not list it.
  if (listed != kStills) state.SkipWithError("the scan did not list every still");
}

void ListingBaseline(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ListFolder(Folder().Day()));
}

}  // namespace

// The listing is registered once per case, since the reporter pairs rows whose names differ only
// in /ours and /baseline.
BENCHMARK(IndexBuildOurs)->Name("DayIndexBuild/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ListingBaseline)->Name("DayIndexBuild/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(FolderScanOurs)->Name("DayFolderScan/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ListingBaseline)->Name("DayFolderScan/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(IndexLoadOurs)->Name("DayIndexLoad/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ListingBaseline)->Name("DayIndexLoad/baseline")->Unit(benchmark::kMillisecond);
