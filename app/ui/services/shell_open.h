// Opening a file or an address with the desktop's chosen program. Widgets-free.
#pragma once

#include <string>

namespace vorlane {

inline constexpr int kShowNormal = 1;

// An address with a scheme ("http://...", "mailto:...") opens as it is; anything else is a path
// and opens as a file URL. True when the desktop took it. The show command has no meaning here.
bool ShellOpen(const std::string& pathOrAddress, int showCommand = kShowNormal);

}  // namespace vorlane
