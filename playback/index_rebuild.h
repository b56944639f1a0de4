// Rebuilding one day's "index.dat" in every feed below a base folder, on a worker thread. Each
// feed's day is loaded quietly by a core of the worker's own; a load that finds no index scans the
// day folder and writes one, a load that finds one only reads it.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/time/clock.h"
#include "playback/day_date.h"

namespace vorlane {

// Progress of a rebuild, called on the worker thread.
class RebuildSink {
 public:
  virtual ~RebuildSink() = default;
  // One progress line.
  virtual void Notify(const std::string& line) = 0;
  // The rebuild ran through every feed.
  virtual void Done() = 0;
  // After each pass of a feed's load; stop is the worker's stop token.
  virtual void Passed(int32_t /*passes*/, const std::stop_token& /*stop*/) {}
};

// The day a rebuild names: exactly eight digits "YYYYMMDD" forming a real date from 1970 on.
std::optional<DayDate> ParseRebuildDay(std::string_view tDate);

// The feeds below base that hold a folder named tDate, sorted by name ignoring case. A feed and its
// day folder must be folders; "." and ".." are never feeds. None when tDate is not a day.
std::vector<std::string> FindRebuildFeeds(const std::string& base, const std::string& tDate);

class IndexRebuild {
 public:
  IndexRebuild(const Clock& clock, RebuildSink& sink);
  // Stops the worker between passes and joins it; a stopped load writes no index.
  ~IndexRebuild();
  IndexRebuild(const IndexRebuild&) = delete;
  IndexRebuild& operator=(const IndexRebuild&) = delete;

  // Starts the worker over feeds of base for the day tDate. False, starting nothing, while a
  // rebuild runs or when tDate is not a day.
  bool Start(const std::string& base, const std::string& tDate, std::vector<std::string> feeds);
  bool Running() const { return m_running; }

 private:
  void Work(const std::stop_token& stop, const std::string& base, int32_t dayNumber,
            const std::vector<std::string>& feeds);

  const Clock& m_clock;
  RebuildSink& m_sink;
  std::atomic<bool> m_running{false};
  std::jthread m_worker;
};

}  // namespace vorlane
