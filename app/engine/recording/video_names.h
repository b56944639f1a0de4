// Names of the time-span videos: "yymmddhhmmss.avi" by the start time, in the videos folder.
#pragma once

#include <string>

#include "platform/time/oledate.h"

namespace vorlane {

// folder + "yymmddhhmmss.avi" for when; when that file exists, "yymmddhhmmss-2.avi", "-3" and so
// on, so a second video started in the same second never replaces the first.
std::string NextFreeVideoPath(const std::string& folder, OleDate when);

}  // namespace vorlane
