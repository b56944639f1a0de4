// One run of the replay harness: the headless engine on its Qt timers over the chosen source until
// the ticks or seconds are used up, a line per tick, then what the stills folder holds. Needs a
// QGuiApplication.
#pragma once

#include <ostream>

#include "app/replay/replay_options.h"

namespace vorlane {

// 0 after a full run; 1 when the source does not connect, the working folder cannot be made or
// the feed was lost.
int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace vorlane
