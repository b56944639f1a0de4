// The webcam viewer page: a page template with its picture references pointed at the capture file
// and its macros filled, written beside the picture. Shared by the settings window and the set-up
// wizard.
#pragma once

#include <string>

namespace vorlane {

// Reads the template (UTF-8, else Latin-1), replaces every "[Pic1]", then every "[Pic]" (case
// ignored) by picture, fills the macros, adds CR LF when trailingLineBreak, and writes the page
// atomically. Returns "" on success, else the reason.
std::string WriteWebcamViewerPage(const std::string& templatePath, const std::string& pagePath,
                                  const std::string& picture, bool trailingLineBreak = false);

}  // namespace vorlane
