// Where the library's log lines go (the host's daily log); called from any thread.
#pragma once

#include <functional>
#include <string>

namespace vorlane {

using WdmLogger = std::function<void(const std::string& line)>;

}  // namespace vorlane
