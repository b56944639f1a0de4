/*
 * Finds the feeds that hold a given day and loads that day for each of them on a worker thread.
 * ParseRebuildDay guards both the search and Start, which hands its data to Work. Work runs a
 * separate PlaybackCore per feed through start, passes and finish, and reports to the sink. The
 * two threads share m_running, and the clock and sink are held by reference, so both must outlive
 * the object.
 */
#include "playback/index_rebuild.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <strings.h>

#include "playback/playback_core.h"

namespace vorlane {
namespace {

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WithSeparator(const std::string& base) {
  // An empty base becomes "/", the root folder.
  return !base.empty() && base.back() == '/' ? base : base + "/";
}

}  // namespace

std::optional<DayDate> ParseRebuildDay(std::string_view tDate) {
  if (tDate.size() != 8) return std::nullopt;
  for (char c : tDate) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  const auto number = [&](size_t at, size_t count) {
    int32_t value = 0;
    for (size_t i = at; i < at + count; ++i) value = value * 10 + (tDate[i] - '0');
    return value;
  };
  DayDate date;
  date.year = number(0, 4);
  date.month = number(4, 2);
  date.day = number(6, 2);
  if (date.year < 1970 || date.month < 1 || date.month > 12) return std::nullopt;
  if (date.day < 1 || date.day > DayDate::DaysInMonth(date.month, date.year)) return std::nullopt;
  // Called once the date is known to be real; Start passes the resulting dayNumber on to the
  // worker.
  date.ToDayNumber();
  return date;
}

std::vector<std::string> FindRebuildFeeds(const std::string& base, const std::string& tDate) {
  std::vector<std::string> feeds;
  if (!ParseRebuildDay(tDate)) return feeds;
  const std::string folder = WithSeparator(base);
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return feeds;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // stat follows symbolic links, so a link to a folder counts as a feed.
    if (IsFolder(folder + name) && IsFolder(folder + name + "/" + tDate)) feeds.push_back(name);
  }
  ::closedir(listing);
  std::sort(feeds.begin(), feeds.end(), [](const std::string& a, const std::string& b) {
    const int order = ::strcasecmp(a.c_str(), b.c_str());
    // Names that differ only in case fall back to a byte comparison, which keeps their order
    // fixed: "Cam" comes before "cam".
    return order != 0 ? order < 0 : a < b;
  });
  return feeds;
}

IndexRebuild::IndexRebuild(const Clock& clock, RebuildSink& sink) : m_clock(clock), m_sink(sink) {}

IndexRebuild::~IndexRebuild() {
  if (m_worker.joinable()) {
    m_worker.request_stop();
    m_worker.join();
  }
}

bool IndexRebuild::Start(const std::string& base, const std::string& tDate, std::vector<std::string> feeds) {
  const std::optional<DayDate> day = ParseRebuildDay(tDate);
  if (m_running || !day) return false;
  // A worker that has finished its run still has to be joined before it is replaced. Start must
  // therefore not be called from Done, where the thread would be joining itself.
  if (m_worker.joinable()) m_worker.join();
  m_running = true;
  // Everything but this is captured by value, so the caller's arguments may go away; the
  // destructor's join protects this.
  m_worker = std::jthread([this, base = WithSeparator(base), dayNumber = day->dayNumber,
                           feeds = std::move(feeds)](std::stop_token stop) { Work(stop, base, dayNumber, feeds); });
  return true;
}

void IndexRebuild::Work(const std::stop_token& stop, const std::string& base, int32_t dayNumber,
                        const std::vector<std::string>& feeds) {
  m_sink.Notify("Rebuilding Indexes....");
  for (const std::string& feed : feeds) {
    // A stop leaves m_running true. Only the destructor asks for one, so no later Start depends on
    // the flag.
    if (stop.stop_requested()) return;
    m_sink.Notify("Rebuilding Indexes for feed " + feed + ".");
    PlaybackCore core(m_clock);
    core.SetHistoryDir(base + feed);
    core.SetDate(dayNumber);
    // Must be set before StartImageLoad, which already checks it.
    core.SetQuietLoad(true);
    core.StartImageLoad();
    int32_t passes = 0;
    while (!stop.stop_requested() && core.ImageLoadPass()) m_sink.Passed(++passes, stop);
    // A stopped load is dropped unfinished: only a scan run to its end writes an index.
    if (stop.stop_requested()) return;
    core.FinishImageLoad();
    m_sink.Notify("Indexes for feed " + feed + " rebuilt.");
  }
  m_sink.Notify("Finished rebuilding indexes.");
  // Cleared before Done so that the sink sees Running() as false there.
  m_running = false;
  m_sink.Done();
}

}  // namespace vorlane
