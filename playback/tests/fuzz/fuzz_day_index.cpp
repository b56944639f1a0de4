// A day's "index.dat" as another program or a crash may have left it, beside a few stills: the
// day loads with every record read, whole or torn.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/time/clock.h"
#include "platform/files/files.h"
#include "playback/day_date.h"
#include "playback/history_format.h"
#include "playback/playback_core.h"

namespace {

const std::string& HistoryFolder() {
  static const std::string folder = [] {
    std::string made = "/tmp/fuzz_day_index.XXXXXX";
    if (::mkdtemp(made.data()) == nullptr) abort();
    std::filesystem::create_directories(made + "/20240315");
    // Stills some records may name: 00:00:00 and 10:15:30, suffixes 0 and 1.
    for (const vorlane::IndexRecord record : {vorlane::IndexRecord{0, 0, 0, 0}, vorlane::IndexRecord{10, 15, 30, 1}}) {
      vorlane::WriteFileBytes(made + "/20240315/" + vorlane::StillFileName(2024, 3, 15, record, false), {});
    }
    return made;
  }();
  return folder;
}

int32_t DayNumber() {
  vorlane::DayDate date;
  date.year = 2024;
  date.month = 3;
  date.day = 15;
  date.ToDayNumber();
  return date.dayNumber;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = HistoryFolder();
  if (!vorlane::WriteFileBytes(folder + "/20240315/index.dat", vorlane::Bytes(data, data + size))) abort();
  static const vorlane::FakeClock clock(std::chrono::system_clock::from_time_t(1710500000));
  vorlane::PlaybackCore core(clock);
  core.SetQuietLoad(true);
  core.SetHistoryDir(folder);
  core.SetDate(DayNumber());
  core.Reload();
  if (core.Images() < 0 || static_cast<size_t>(core.Images()) > size / 4 + 2) abort();
  core.GoToMinute(615, 1);
  core.SeekFrame(1, 0);
  return 0;
}
