// Runs the program's real start-up in a temporary home, answers the no-device question with No,
// and saves a picture of the main window. Usage: vorlane-shots OUTPUT.png
#include <QApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "app/ui/services/desktop_services.h"
#include "app/ui/forms/fit_captions.h"
#include "app/ui/main/main_window.h"
#include "app/ui/main/program.h"
#include "app/common/message_box.h"
#include "platform/files/files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlane-shots OUTPUT.png\n");
    return 2;
  }
  std::string output = argv[1];
  QTemporaryDir home;
  // A second folder for XDG_CONFIG_HOME, so that settings kept under the user's configuration
  // folder stay out of the run.
  QTemporaryDir config;
  qputenv("VORLANE_HOME", home.path().toUtf8() + "/");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  QApplication app(argc, argv);
  vorlane::InstallCaptionFitting();
  // Otherwise closing the last open window, such as a start-up dialog, could ask the application
  // to quit before the picture is taken.
  QApplication::setQuitOnLastWindowClosed(false);
  vorlane::InstallDesktopServices();
  vorlane::FakeMessageService boxes;
  // Queued before Start, since nobody is there to answer a question asked during start-up.
  boxes.QueueAnswer(vorlane::msgbox::kNo);  // "There are no local devices on the system."
  vorlane::ScopedMessageService scoped(boxes);

  vorlane::Program program({"/q"});
  // An empty optional means the program is running. Any returned status, even 0, means there is no
  // window to photograph and counts as a failure.
  if (std::optional<int> status = program.Start()) {
    std::fprintf(stderr, "start-up ended with status %d\n", *status);
    return 1;
  }
  vorlane::Main& main = program.MainWindow();
  QEventLoop settle;
  // Gives the new window one second of event handling to lay itself out and paint.
  QTimer::singleShot(1000, &settle, &QEventLoop::quit);
  settle.exec();

  QPixmap shot = main.grab();
  // Converted to device pixels, and read before the window is closed.
  QSize expected = main.size() * shot.devicePixelRatio();
  bool saved = vorlane::MakePath(vorlane::ParentFolder(output)) && shot.save(QString::fromStdString(output), "PNG");
  std::printf("%s: %dx%d, window %dx%d, title \"%s\"\n", output.c_str(), shot.width(), shot.height(),
              main.width(), main.height(), main.windowTitle().toUtf8().constData());
  main.close();
  if (!saved) {
    std::fprintf(stderr, "could not save %s\n", output.c_str());
    return 1;
  }
  // A file that was written can still end in status 1, when the grab does not match the window's
  // size.
  return shot.size() == expected && !shot.isNull() ? 0 : 1;
}
