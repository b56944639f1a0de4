// Saves pictures of the live and the motion window: the engine runs on a made-up 352 x 288 camera,
// the live window at zoom 0, the motion window at zoom 1 around (100, 80) with an overlay text.
// Usage: vorlane-video-shots FOLDER (writes live-window.png and motion-window.png).
#include <QApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <string>

#include "app/engine/macros.h"
#include "app/engine/sources/synthetic_frame_source.h"
#include "app/engine/engine.h"
#include "app/standins/null_services.h"
#include "app/settings/settings.h"
#include "app/ui/services/desktop_services.h"
#include "app/ui/forms/fit_captions.h"
#include "app/ui/main/tool_window_router.h"
#include "app/ui/video/video_stream_windows.h"
#include "platform/files/files.h"

namespace {

// Succeeds when the PNG was written and the grab covers the whole window. The size line is printed
// even when saving failed.
bool Save(QWidget& window, const std::string& path) {
  QPixmap shot = window.grab();
  bool saved = !shot.isNull() && shot.save(QString::fromStdString(path), "PNG");
  std::printf("%s: %dx%d, title \"%s\"\n", path.c_str(), shot.width(), shot.height(),
              window.windowTitle().toUtf8().constData());
  // The pixmap is measured in device pixels and the window in logical ones. At a ratio of 2, a 400
  // x 300 window must give an 800 x 600 picture.
  return saved && shot.size() == window.size() * shot.devicePixelRatio();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vorlane;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlane-video-shots FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  QTemporaryDir home;
  qputenv("VORLANE_HOME", home.path().toUtf8() + "/");
  QApplication app(argc, argv);
  InstallCaptionFitting();
  InstallDesktopServices();

  Settings settings;
  settings.CurrentProfile = "Front door";
  settings.OverlayEnabled = true;
  settings.OverlayText = "[profile] - test pattern";
  settings.OverlayColour = 0xFFFFFF;
  settings.OverlayBackground = true;
  settings.OverlayBackgroundColour = 0x800000;
  settings.OverlayPosH = -1;
  settings.OverlayPosV = 1;
  // The overlay text contains the macro [profile], so the settings are made available to macros
  // before the first frame is grabbed.
  InstallMacroSources({.settings = &settings});

  SyntheticFrameSource capture(SyntheticScene{.width = 352, .height = 288, .movingBox = true});
  NullPTZController ptz;
  NullWebServer web([] { return false; });
  ToolWindowRouter tools;
  // The windows and the engine need each other. The windows are built first because the engine's
  // services take them, and AttachEngine closes the circle afterwards.
  VideoStreamWindows video({settings, capture, ptz, tools});
  LibraryMotionDetector detector;
  NullEngineParts parts;
  Engine engine(parts.Services(settings, SystemClock::Instance(), capture, video, web, ptz, detector));
  video.AttachEngine(engine);
  video.Load();

  // Stores the result of connecting in the engine's state, so a failed connection is not recorded
  // as a connected device.
  engine.State().DeviceConnected = capture.Connect("Synthetic", "");
  engine.GrabFrame();
  video.MoveMonitorWindow({600, 600});
  video.MoveMotionWindow({7200, 600});
  video.Zoom(0);
  video.SetMotionZoomLevel(1);
  video.CenterOn(100, 80);
  video.SetButtonPressed("motion", true);
  video.SetVisible(true);
  engine.SetMonitoring(true);
  video.SetMotionLight(MotionLight::Green);
  // UpdateZoomed follows GrabFrame in each round, so that the zoomed view is refreshed after the
  // new frame has arrived.
  for (int frame = 0; frame < 5; ++frame) {
    engine.GrabFrame();
    video.UpdateZoomed();
  }
  // A local event loop runs for one second so that paint events and timers are delivered; a plain
  // sleep would hold them back.
  QEventLoop settle;
  QTimer::singleShot(1000, &settle, &QEventLoop::quit);
  settle.exec();

  bool saved = MakePath(folder);
  // Save stands left of && here and below, so the second picture is attempted even if the folder
  // or the first one failed.
  saved = Save(video.Monitor(), JoinPath(folder, "live-window.png")) && saved;
  saved = Save(video.Motion(), JoinPath(folder, "motion-window.png")) && saved;
  // Takes the pointer to the local settings out of the macro sources before main returns.
  InstallMacroSources({});
  return saved ? 0 : 1;
}
