#include "app/replay/headless_engine.h"

#include "app/engine/seams/capture_source.h"
#include "app/engine/macros.h"
#include "app/settings/field_table.h"
#include "platform/files.h"
#include "platform/guid.h"

namespace vorlane {

HeadlessEngine::HeadlessEngine(HeadlessEngineSetup setup)
    : capture_(setup.capture), parts_(setup.clock) {
  folders_ = Folders::Of();
  folders_.WorkingFolder = WithSeparator(setup.workFolder);
  folders_.StillsFolder = folders_.WorkingFolder + "Stills/";
  folders_.VideosFolder = folders_.WorkingFolder + "Videos/";
  settings_.SetServices({.triggers = &parts_.triggers, .clock = &setup.clock, .folders = &folders_});
  ApplyDefaults(settings_, {.NewGUID = NewGUIDString(),
                            .Now = OleNow(setup.clock),
                            .ProgramFolder = folders_.ProgramFolder});
  settings_.CurrentProfile = "Replay";
  settings_.MainWorkingPath = folders_.WorkingFolder;
  settings_.WebcamCaptureFile = folders_.WorkingFolder + "webcam.jpg";
  WebServer& web = setup.web ? *setup.web : web_;
  engine_ = std::make_unique<Engine>(
      parts_.Services(settings_, setup.clock, setup.capture, video_, web, ptz_, setup.detector),
      std::move(setup.timers));
  engine_->CreateFrameCounter();
  engine_->CreateSharedObjects();
  InstallMacroSources(
      {.settings = &settings_, .frameCounter = &engine_->Context().FrameCounter, .clock = &setup.clock});
}

HeadlessEngine::~HeadlessEngine() { InstallMacroSources({}); }

bool HeadlessEngine::Start(std::string& error) {
  if (!capture_.Connect(settings_.Driver, settings_.DriverParameters)) {
    error = capture_.LastError();
    return false;
  }
  engine_->State().DeviceConnected = true;
  engine_->SetMonitoring(true);
  engine_->DetectTimer().SetInterval(std::chrono::milliseconds(std::max(settings_.MainDetectDelay, 1)));
  engine_->DetectTimer().SetEnabled(true);
  return true;
}

}  // namespace vorlane
