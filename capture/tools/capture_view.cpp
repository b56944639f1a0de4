// vorlane-capture-view DRIVER [PARAMETERS] [--screenshot FILE --frames N]
// Shows one capture control connected to DRIVER, grabbing ten times a second. With --screenshot it
// saves the window after N good frames and ends. Without a display it runs offscreen and reports
// each frame it would show.
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "capture/vlframix.h"
#include "netcapture/netcapture.h"
#include "wdm/dialogs/qt_device_dialogs.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: vorlane-capture-view DRIVER [PARAMETERS] [--screenshot FILE --frames N]\n"
               "  A network camera is the driver \"Network device\" with the parameters \"URL=<address>\",\n"
               "  e.g.: vorlane-capture-view \"Network device\" \"URL=http://192.168.1.20/image.jpg\"\n"
               "  (mjpg://, aviosys:// and elmo:// addresses name the stream readers).\n");
  return 2;
}

bool HasDisplay() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
  if (!HasDisplay()) {
    std::fprintf(stderr, "vorlane-capture-view: no display; running offscreen, the window is not shown\n");
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  std::string driver, parameters, screenshot;
  int frames = 0;
  bool haveDriver = false, haveParameters = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--screenshot" && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (arg == "--frames" && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else if (!haveDriver) {
      driver = arg;
      haveDriver = true;
    } else if (!haveParameters) {
      parameters = arg;
      haveParameters = true;
    } else {
      return Usage();
    }
  }
  if (!haveDriver || (!screenshot.empty() && frames < 1)) return Usage();

  vorlane::netcapture::RegisterNetCapture();
  vorlane::RegisterWDMDeviceWithDialogs();
  vorlane::VLFramix control;
  control.setWindowTitle(QString::fromStdString("Vorlane capture: " + driver));
  control.AutoSize(true);
  control.show();
  if (!control.Connect(driver, parameters)) {
    std::fprintf(stderr, "vorlane-capture-view: connect failed: %s\n", control.LastError().c_str());
    return 1;
  }
  std::printf("connected %s: %s, %dx%d\n", control.Driver().c_str(), control.Parameters().c_str(),
              control.VideoWidth(), control.VideoHeight());

  int good = 0;
  QTimer grab;
  grab.setInterval(100);
  QObject::connect(&grab, &QTimer::timeout, [&] {
    if (!control.GetFrame()) {
      std::printf("grab failed: %s\n", control.LastError().c_str());
      return;
    }
    ++good;
    std::printf("frame %d %dx%d\n", good, control.VideoWidth(), control.VideoHeight());
    std::fflush(stdout);
    if (screenshot.empty() || good < frames) return;
    grab.stop();
    // One more pass of the event loop, so the last frame is painted before the window is read.
    QTimer::singleShot(50, [&] {
      const QPixmap window = control.screen()->grabWindow(control.winId());
      const bool saved = window.save(QString::fromStdString(screenshot));
      std::printf("%s %s\n", saved ? "saved" : "could not save", screenshot.c_str());
      QApplication::exit(saved ? 0 : 1);
    });
  });
  grab.start();
  return QApplication::exec();
}
