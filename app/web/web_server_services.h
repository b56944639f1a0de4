// What the program gives its web server: settings, log, bridge maker and the other parts beside
// it. The frame comes with each SendMJPEGData.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/settings/branding.h"
#include "app/engine/engine_timer.h"
#include "app/settings/settings.h"
#include "app/web/picture_workers.h"
#include "app/web/web_seams.h"
#include "imaging/dib_section.h"
#include "platform/time/clock.h"
#include "tools/http_server.h"
#include "vorlane_version.h"

namespace vorlane {

// What the web server is given by the program.
struct WebServerServices {
  // Read each time a value is needed, so changed settings take effect at once.
  const SettingsFields* settings = nullptr;
  std::function<void(const std::string&)> log;
  // Makes the bridge when the server starts.
  std::function<std::unique_ptr<IHTTPServer>()> makeBridge;
  // The monitoring frame rate.
  std::function<float()> frameRate;
  // The engine's macro words over a page; the text unchanged when not given.
  std::function<std::string(const std::string&)> parseMacros;
  // Makes the threads that make large pictures; without them every picture is made on the
  // user-interface thread as it is asked for.
  std::function<std::unique_ptr<PictureWorkers>()> makePictureWorkers;
  // Lets pending user-interface work run once (between Disconnect and Shutdown at the end).
  std::function<void()> processEvents;
  const Clock* clock = &SystemClock::Instance();
  // Makes the server's timers (Qt timers in the program): the one that sends held busy replies
  // (without it they go at once) and the one that writes the counts of client lines left out of
  // the log (without it the counts wait for the next such line).
  std::function<std::unique_ptr<EngineTimer>(std::chrono::milliseconds)> makeTimer;
  // When the program started; the clock's monotonic now when not given.
  std::optional<std::chrono::steady_clock::time_point> programStart;
  // The "Server:" name is product "/" major "." minor "." revision (revision / 100 from 100 on),
  // taken each time the server starts. An empty product name stands for ProductName() then, so a
  // branding file read after this was made still names the server.
  std::string productName;
  int32_t versionMajor = kVersionMajor;
  int32_t versionMinor = kVersionMinor;
  int32_t versionRevision = kVersionBuild;
};

// The parts beside the web server; null ones are absent.
struct WebServerParts {
  WebPlayback* playback = nullptr;
  WebPTZ* ptz = nullptr;
};

}  // namespace vorlane
