// The Vorlane program: one application, the main window's start-up, then the event loop until
// the main window has closed.
#include <QApplication>

#include <string>
#include <vector>

#include "app/common/daily_log.h"
#include "app/common/desktop_log.h"
#include "app/devices/capture_sources.h"
#include "app/ui/services/desktop_services.h"
#include "app/ui/forms/fit_captions.h"
#include "app/ui/main/main_window.h"
#include "app/ui/main/program.h"
#include "app/ui/main/shutdown_signals.h"
#include "app/common/message_box.h"
#include "tools/async_smtp.h"
#include "tools/ftp_interface.h"

int main(int argc, char** argv) {
  // The arguments as typed, before Qt takes its own out.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  vorlane::InstallCaptionFitting();
  QApplication::setApplicationName("Vorlane");
  QApplication::setQuitOnLastWindowClosed(false);

  vorlane::InstallDesktopServices();
  vorlane::SetDesktopLogSink([](const std::string& line) { vorlane::WriteLog(line); });
  vorlane::HeadlessMessageService headlessMessages([](const std::string& line) { vorlane::WriteLog(line); });
  if (vorlane::IsHeadlessPlatform()) {
    vorlane::InstallMessageService(&headlessMessages);
    vorlane::SetLogEcho(true);
  }

  // The capture control creates its sources when the program makes it.
  vorlane::RegisterCaptureSources();
  vorlane::RegisterAsyncSMTP();
  vorlane::RegisterFTP();
  vorlane::Program program(std::move(args));
  vorlane::ShutdownSignals shutdownSignals([&program](int) { program.RequestStop(); });
  if (std::optional<int> status = program.Start()) return *status;
  return QApplication::exec();
}
