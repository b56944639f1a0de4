// Saves a picture of the motion map after the engine and the motion library watched a made-up
// camera's moving box for a while.
// Usage: vorlane-motion-map-shot FOLDER (writes motion-map.png).
#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include "app/engine/engine.h"
#include "app/engine/sources/synthetic_frame_source.h"
#include "app/engine/tests/fake_tool_windows.h"
#include "app/settings/field_table.h"
#include "app/settings/settings.h"
#include "app/standins/null_services.h"
#include "app/ui/services/desktop_services.h"
#include "app/ui/forms/fit_captions.h"
#include "app/ui/tools/motion_map.h"
#include "app/ui/video/video_stream_windows.h"
#include "platform/files/files.h"

// Draws the motion map from a real engine fed by a synthetic camera, with null or fake parts for
// the rest. Settings come first, then the capture and its services, then the engine, and the
// window last, since each is built from those before it.
int main(int argc, char** argv) {
  using namespace vorlane;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlane-motion-map-shot FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  QTemporaryDir home;
  // Set before the application and the services exist, so code that reads the variable from here
  // on gets the temporary folder.
  qputenv("VORLANE_HOME", home.path().toUtf8() + "/");
  QApplication app(argc, argv);
  InstallCaptionFitting();
  InstallDesktopServices();

  Settings settings;
  ApplyDefaults(settings, {});
  settings.CurrentProfile = "Front door";
  settings.DetectionMode = 2;
  settings.MapEnabled = true;
  settings.MapSettings = true;
  settings.MapUpperThreshold = -1;
  SyntheticFrameSource capture(SyntheticScene{.width = 320, .height = 240, .movingBox = true});
  NullPTZController ptz;
  NullWebServer web([] { return false; });
  testing::FakeToolWindows tools;
  VideoStreamWindows video({settings, capture, ptz, tools});
  LibraryMotionDetector detector;
  NullEngineParts parts;
  Engine engine(parts.Services(settings, SystemClock::Instance(), capture, video, web, ptz, detector));
  // The engine needs the video windows to be built and they need the engine, so the second link is
  // made here, before Load.
  video.AttachEngine(engine);
  video.Load();
  engine.State().DeviceConnected = capture.Connect("Synthetic", "");
  engine.SetMonitoring(true);
  // The timer's handler is called directly, 120 times in a row, so no real time has to pass
  // between detections.
  for (int frame = 0; frame < 120; ++frame) engine.DetectTimer_Timer();

  MotionMapWindow window(MotionMapServices{&settings, &engine.Step(), &engine.State(), &capture});
  window.show();
  window.Update();
  app.processEvents();
  QPixmap shot = window.grab();
  bool saved = MakePath(folder);
  const std::string path = JoinPath(folder, "motion-map.png");
  // The picture is tried even if MakePath reported failure, but the exit code is 0 only when both
  // succeeded.
  saved = !shot.isNull() && shot.save(QString::fromStdString(path), "PNG") && saved;
  std::printf("%s: %dx%d, title \"%s\", %zu counters\n", path.c_str(), shot.width(), shot.height(),
              window.windowTitle().toUtf8().constData(), engine.Step().MotionMap().size());
  return saved ? 0 : 1;
}
