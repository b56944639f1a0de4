// The daily-log lines that outside clients cause (malformed requests, failed requests, sessions),
// bounded so that no client can flood the log: of each kind, the first few lines of a minute are
// written as they are, the rest only counted, and when the minute ends one line gives that count.
// Runs on the user-interface thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/engine/engine_timer.h"
#include "platform/time/clock.h"

namespace vorlane {

class ClientLog {
 public:
  static constexpr int32_t kLinesPerMinute = 5;
  static constexpr std::chrono::seconds kMinute{60};
  // How often the timer looks for minutes that have ended while lines are counted.
  static constexpr std::chrono::milliseconds kCheckInterval{1000};

  using Writer = std::function<void(const std::string&)>;
  using TimerMaker = std::function<std::unique_ptr<EngineTimer>(std::chrono::milliseconds)>;

  // Without a timer maker the count lines wait for the next line of any kind (or the end).
  ClientLog(const Clock& clock, Writer write, const TimerMaker& makeTimer = {});
  // Writes the counts of the minutes still running.
  ~ClientLog();
  ClientLog(const ClientLog&) = delete;
  ClientLog& operator=(const ClientLog&) = delete;

  // `kind` names the line's kind in the count line, e.g. "Malformed requests: 120 more in the
  // last minute".
  void Write(std::string_view kind, const std::string& line);
  // Writes the count lines of the minutes that have ended.
  void EndMinutes();

 private:
  struct Minute {
    std::chrono::steady_clock::time_point began;
    int32_t written = 0;
    int64_t counted = 0;
  };

  void Emit(const std::string& line) const;
  static std::string CountLine(const std::string& kind, int64_t counted);

  const Clock& clock_;
  Writer write_;
  std::unique_ptr<EngineTimer> timer_;
  std::map<std::string, Minute, std::less<>> minutes_;
};

}  // namespace vorlane
