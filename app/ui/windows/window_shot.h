// Pictures of windows for reviewers, made by the screenshot programs.
#pragma once

#include <string>

class QWidget;

namespace vorlane {

// Lets pending events run eventPasses times, then saves the window as a PNG at path and prints
// its size. False when the window could not be grabbed or the file not written.
bool SaveWindowShot(QWidget& window, const std::string& path, int eventPasses = 5);

}  // namespace vorlane
