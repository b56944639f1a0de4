// Time-span videos cut by a crash made whole: once at start-up and before the recorder first
// writes into a videos folder, while no video of the program is open for writing.
#pragma once

#include <string>

namespace vorlane {

// Repairs every time-span video ("yymmddhhmmss.avi", "yymmddhhmmss-N.avi") of the folder that was
// cut short, with a log line for each file repaired or found beyond repair. Other files are left
// alone: the AVI export may write into the folder meanwhile. Returns how many were repaired.
int RepairCutVideos(const std::string& videosFolder);

}  // namespace vorlane
