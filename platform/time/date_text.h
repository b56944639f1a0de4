// Dates as text in the system's general form.
#pragma once

#include <string>

#include "platform/time/oledate.h"

namespace vorlane {

// The short date, a blank and the time with seconds, in the forms of the environment's time
// locale (LC_ALL, LC_TIME, LANG; "C" when none is usable); the date alone at exactly midnight.
// Dates outside the OLE range raise 6.
std::string GeneralDateText(OleDate date);

}  // namespace vorlane
