// Start-up wiring of the desktop services: the message box and the file dialogs on screen, or the
// headless ones on the "offscreen" and "minimal" platforms. Widgets-free.
#pragma once

namespace vorlane {

// True on the platforms without a display.
bool IsHeadlessPlatform();

// Installs the message service and file dialogs for the running platform, and the F1 help.
// Needs a QApplication.
void InstallDesktopServices();

}  // namespace vorlane
