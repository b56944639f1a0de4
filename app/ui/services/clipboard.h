// A list of files on the clipboard, as file managers copy them. Widgets-free.
#pragma once

#include <string>
#include <vector>

class QMimeData;

namespace vorlane {

// Adds the files as "text/uri-list" and "x-special/gnome-copied-files" to data, beside whatever
// else it holds (a picture, a text).
void AddFilesToMimeData(QMimeData& data, const std::vector<std::string>& paths);

// Puts the files on the clipboard, replacing what it holds: the clipboard takes one set of data at
// a time, so callers that want a picture or text beside the files build it with
// AddFilesToMimeData. False when there is no clipboard or no path.
bool CopyFilesToClipboard(const std::vector<std::string>& paths);

}  // namespace vorlane
