// Saves a picture of the live window watching a camera through the capture control.
// Usage: vorlane-camera-shot ADDRESS FILE (ADDRESS as the profile's "URL", such as mjpg://...).
#include <QApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <string>

#include "app/devices/capture_sources.h"
#include "app/devices/framix_capture.h"
#include "app/engine/engine.h"
#include "app/engine/macros.h"
#include "app/settings/settings.h"
#include "app/standins/null_services.h"
#include "app/ui/services/desktop_services.h"
#include "app/ui/forms/fit_captions.h"
#include "app/ui/main/tool_window_router.h"
#include "app/ui/video/video_stream_windows.h"
#include "capture/parameters.h"

int main(int argc, char** argv) {
  using namespace vorlane;
  if (argc != 3) {
    std::fprintf(stderr, "usage: vorlane-camera-shot ADDRESS FILE\n");
    return 2;
  }
  const std::string address = argv[1];
  const QString file = QString::fromLocal8Bit(argv[2]);
  QTemporaryDir home;
  // Set before the application's own objects exist, so that code reading it finds the temporary
  // folder, which is deleted when main returns.
  qputenv("VORLANE_HOME", home.path().toUtf8() + "/");
  QApplication app(argc, argv);
  InstallCaptionFitting();
  InstallDesktopServices();
  RegisterCaptureSources();

  Settings settings;
  settings.CurrentProfile = "Cam";
  // Points at the local settings, so both ways out below clear it before settings is destroyed.
  InstallMacroSources({.settings = &settings});
  FramixCapture capture;
  NullPTZController ptz;
  NullWebServer web([] { return false; });
  ToolWindowRouter tools;
  VideoStreamWindows video({settings, capture, ptz, tools});
  LibraryMotionDetector detector;
  NullEngineParts parts;
  // The engine is built on the objects above; being declared last, it is destroyed before them.
  Engine engine(parts.Services(settings, SystemClock::Instance(), capture, video, web, ptz, detector));
  // The engine needs the windows to be built and the windows need the engine, so this second link
  // can only be made now. It comes before Load.
  video.AttachEngine(engine);
  video.Load();

  // Escaping keeps characters that have a meaning in the parameter text part of the address. The
  // state is set by hand because the capture is connected directly here, not through the engine.
  engine.State().DeviceConnected = capture.Connect("Network device", "URL=" + EscapeParameter(address));
  if (!engine.State().DeviceConnected) {
    std::fprintf(stderr, "vorlane-camera-shot: %s\n", capture.LastError().c_str());
    InstallMacroSources({});
    return 1;
  }
  video.MoveMonitorWindow({600, 600});
  video.Zoom(0);
  video.SetVisible(true);
  engine.SetMonitoring(true);
  video.SetMotionLight(MotionLight::Green);
  // Grabbing and event handling take turns, so that pending paint events are handled between
  // frames.
  for (int frame = 0; frame < 10; ++frame) {
    engine.GrabFrame();
    QCoreApplication::processEvents();
  }
  // One second of ordinary event handling lets late events and further frames arrive; the grab
  // after it brings in a recent frame before the picture is taken.
  QEventLoop settle;
  QTimer::singleShot(1000, &settle, &QEventLoop::quit);
  settle.exec();
  engine.GrabFrame();
  QCoreApplication::processEvents();

  QWidget& window = video.Monitor();
  const QPixmap shot = window.grab();
  // Written as PNG whatever the ending of the file name.
  const bool saved = !shot.isNull() && shot.save(file, "PNG");
  std::printf("%s: %dx%d, title \"%s\"\n", argv[2], shot.width(), shot.height(),
              window.windowTitle().toUtf8().constData());
  InstallMacroSources({});
  return saved ? 0 : 1;
}
