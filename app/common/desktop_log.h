// One line sink for the desktop services (headless answers, dialogs without a display, missing
// settings pages). Start-up points it at the daily log; until then lines go to standard error.
#pragma once

#include <functional>
#include <string>

namespace vorlane {

using DesktopLogSink = std::function<void(const std::string& line)>;

// An empty sink restores standard error.
void SetDesktopLogSink(DesktopLogSink sink);
void DesktopLog(const std::string& line);

}  // namespace vorlane
