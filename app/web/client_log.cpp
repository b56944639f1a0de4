/*
 * Limits how many lines of each kind reach the log. Write passes lines on until the kind's quota
 * is used up and then only counts; EndMinutes, run by the timer and before each new line, drops
 * expired minutes and reports their counts. A minute begins with the first line of its kind, not
 * on the clock.
 */
#include "app/web/client_log.h"

#include <algorithm>

namespace vorlane {

ClientLog::ClientLog(const Clock& clock, Writer write, const TimerMaker& makeTimer)
    : clock_(clock), write_(std::move(write)) {
  if (makeTimer) {
    timer_ = makeTimer(kCheckInterval);
    if (timer_) timer_->Tick = [this] { EndMinutes(); };
  }
}

ClientLog::~ClientLog() {
  if (timer_) timer_->Tick = nullptr;
  // The writer may throw, and an exception leaving a destructor would end the program.
  try {
    for (const auto& [kind, minute] : minutes_) {
      if (minute.counted > 0) Emit(CountLine(kind, minute.counted));
    }
  } catch (...) {
    // The log is going away with its owner; nothing is left to report to.
  }
}

void ClientLog::Emit(const std::string& line) const {
  if (write_) write_(line);
}

std::string ClientLog::CountLine(const std::string& kind, int64_t counted) {
  return kind + ": " + std::to_string(counted) + " more in the last minute";
}

void ClientLog::Write(std::string_view kind, const std::string& line) {
  EndMinutes();
  auto found = minutes_.find(kind);
  if (found == minutes_.end()) found = minutes_.emplace(std::string(kind), Minute{clock_.Monotonic()}).first;
  Minute& minute = found->second;
  if (minute.written < kLinesPerMinute) {
    ++minute.written;
    Emit(line);
    return;
  }
  // Of eight lines in one minute five are written and three counted, reported as "3 more in the
  // last minute".
  ++minute.counted;
  if (timer_ && !timer_->Enabled()) timer_->SetEnabled(true);
}

void ClientLog::EndMinutes() {
  const auto now = clock_.Monotonic();
  for (auto at = minutes_.begin(); at != minutes_.end();) {
    if (now - at->second.began < kMinute) {
      ++at;
      continue;
    }
    const int64_t counted = at->second.counted;
    // Copied because erase destroys the entry, key included.
    const std::string kind = at->first;
    at = minutes_.erase(at);
    if (counted > 0) Emit(CountLine(kind, counted));
  }
  const bool counting =
      std::any_of(minutes_.begin(), minutes_.end(), [](const auto& entry) { return entry.second.counted > 0; });
  if (timer_ && timer_->Enabled() != counting) timer_->SetEnabled(counting);
}

}  // namespace vorlane
