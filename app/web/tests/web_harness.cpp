// Test harness: the web server with its bridge and socket server on a loopback port, with no
// display. Prints "PORT n" once listening. Options: --port n (0 takes a free one), --auth
// user:password (view authentication on), --no-frame (no picture yet; otherwise a 640 x 480
// test picture), --moving (a picture that changes 15 times a second, each one sent to the live
// streams), --ptz (the live page shows its camera controls), --stills DIR (web playback of the day
// folders in DIR), --load-gate FILE (playback loads no day while FILE is missing). Built with the
// camera control (ptz_web_harness), --ptz-camera steers a camera on loopback that prints each
// request it gets.
#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/engine/engine_timer.h"
#include "app/settings/settings.h"
#include "app/web/playback/web_playback_sessions.h"
#include "app/web/queued_poster.h"
#include "app/web/tests/moving_picture.h"
#include "app/web/web_front_end.h"
#include "platform/files/files.h"
#include "vorlane_version.h"

using namespace vorlane;
using vorlane::test::DrawMovingPicture;

#ifdef VORLANE_HARNESS_PTZ_CAMERA
// Starts the camera and the controller connected to it; the web server's "/ptz/" part.
WebPTZ* StartHarnessPTZCamera(Settings& settings);
#endif
using vorlane::test::DrawTestPicture;

namespace {

std::string Replace(std::string text, const std::string& word, const std::string& by) {
  for (size_t at; (at = text.find(word)) != std::string::npos;) text.replace(at, word.size(), by);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Settings settings;
  settings.ServerHTTPEnabled = true;
  settings.ServerHTTPAddress = "127.0.0.1";
  bool withFrame = true;
  bool moving = false;
  [[maybe_unused]] bool ptzCamera = false;
  std::string stills;
  std::string loadGate;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--port" && i + 1 < argc) {
      settings.ServerHTTPPort = std::stoi(argv[++i]);
    } else if (option == "--auth" && i + 1 < argc) {
      const std::string pair = argv[++i];
      settings.ServerHTTPViewAuthEnabled = true;
      settings.ServerHTTPViewAuthUsername = pair.substr(0, pair.find(':'));
      settings.ServerHTTPViewAuthPassword = pair.find(':') == std::string::npos ? "" : pair.substr(pair.find(':') + 1);
    } else if (option == "--no-frame") {
      withFrame = false;
    } else if (option == "--moving") {
      moving = true;
    } else if (option == "--ptz") {
      settings.PTZEnabled = true;
#ifdef VORLANE_HARNESS_PTZ_CAMERA
    } else if (option == "--ptz-camera") {
      ptzCamera = true;
#endif
    } else if (option == "--stills" && i + 1 < argc) {
      stills = argv[++i];
    } else if (option == "--load-gate" && i + 1 < argc) {
      loadGate = argv[++i];
    } else {
      std::fprintf(stderr, "usage: web_harness [--port n] [--auth user:password] [--no-frame] [--moving] [--ptz] [--stills DIR] [--load-gate FILE]\n");
      return 2;
    }
  }
  DIBSection still;
  DrawTestPicture(still);
  DIBSection frame;
  if (withFrame) DrawTestPicture(frame);

  HTTPServer* bridge = nullptr;
  WebServerServices services;
  services.settings = &settings;
  services.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  services.makeBridge = [&]() -> std::unique_ptr<IHTTPServer> {
    WebServerOptions options;
    options.deferredReplyTimeout = WebPlaybackSessions::kDeferredReplyLimit;
    auto made = std::make_unique<HTTPServer>(QueuedPoster(&app), options);
    bridge = made.get();
    return made;
  };
  services.makeTimer = MakeQtEngineTimer;
  services.makePictureWorkers = [&app] {
    return std::make_unique<ThreadPictureWorkers>(PictureJobs::kAtOnce, QueuedPoster(&app));
  };
  services.parseMacros = [](const std::string& text) {
    const QDateTime now = QDateTime::currentDateTime();
    std::string filled = Replace(text, "[date]", now.toString("yyyy-MM-dd").toStdString());
    filled = Replace(filled, "[time]", now.toString("HH:mm:ss").toStdString());
    filled = Replace(filled, "[major]", std::to_string(kVersionMajor));
    filled = Replace(filled, "[minor]", std::to_string(kVersionMinor));
    return Replace(filled, "[build]", std::to_string(kVersionBuild));
  };
  services.processEvents = [] { QCoreApplication::processEvents(); };

  WebPlaybackServices playbackServices;
  playbackServices.settings = &settings;
  playbackServices.log = services.log;
  playbackServices.stillsFolder = [&] { return stills; };
  playbackServices.makeTimer = MakeQtEngineTimer;
  if (!loadGate.empty()) playbackServices.mayLoad = [&] { return FileExists(loadGate); };
  WebPlaybackSessions playback(playbackServices);
  WebServerParts parts;
  if (!stills.empty()) parts.playback = &playback;
#ifdef VORLANE_HARNESS_PTZ_CAMERA
  if (ptzCamera) parts.ptz = StartHarnessPTZCamera(settings);
#endif
  WebFrontEnd web(services, parts);
  playback.Attach(&web);
  FrameJpeg frameJpeg;
  web.SendMJPEGData(frame, frameJpeg);  // the picture polled requests get until the first tick
  if (!web.StartServer()) return 1;
  std::printf("PORT %u\n", bridge->ListeningPort());
  std::fflush(stdout);

  // The monitoring ticks: a new picture, then a part to every stream.
  QTimer ticks;
  int64_t tick = 0;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    DrawMovingPicture(frame, still, ++tick);
    frameJpeg.Invalidate();
    web.SendMJPEGData(frame, frameJpeg);
  });
  if (moving) ticks.start(1000 / 15);
  return QCoreApplication::exec();
}
