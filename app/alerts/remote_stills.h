// What the upload job reads from and writes about the server's stills: the still names of a
// listing and the history page. Plain C++, no Qt.
#pragma once

#include <string>
#include <vector>

namespace vorlane {

// The stills among the listed names: the prefix, 13 letters or digits and ".jpg" (letter case
// ignored), sorted, each once.
std::vector<std::string> RemoteStills(const std::vector<std::string>& listing, const std::string& prefix);

// The history page of the remote stills, oldest first; the names are escaped for HTML.
std::string HistoryPage(const std::vector<std::string>& names);

}  // namespace vorlane
