/*
 * Keeps a session's stream parameters beside a parsed copy made on demand, and fills a row
 * template from the session's address and times.
 */
#include "app/web/viewer.h"

#include "app/common/text_helpers.h"

namespace vorlane {

namespace {

// A span of 36 hours gives 1.5.
double Days(std::chrono::steady_clock::duration span) {
  return std::chrono::duration<double, std::ratio<86400>>(span).count();
}

}  // namespace

// Ask again for each change: a reference kept past the next ParsedStreamSettings alters the set
// without dropping the parsed copy.
PropertySet& Viewer::StreamParameters() {
  settings_.reset();  // the caller may change the set
  if (!parameters_) parameters_.emplace();
  return *parameters_;
}

const StreamSettings& Viewer::ParsedStreamSettings() {
  if (!settings_) settings_ = ReadStreamSettings(parameters_ ? *parameters_ : PropertySet{});
  return *settings_;
}

std::string Viewer::FillSessionInfo(const std::string& row, TimePoint now) const {
  // Opened at 10:00, last accessed at 10:05, shown at 10:06: idle is one minute, duration five.
  const TextPair words[] = {
      {"[address]", Address},
      {"[idle]", FormatDuration(Days(now - LastAccessed), true)},
      {"[duration]", FormatDuration(Days(LastAccessed - Started), true)},
  };
  std::string filled = ReplacePairs(row, words);
  if (Stream()) filled += "<!-- MJPEG stream-->";
  return filled;
}

}  // namespace vorlane
