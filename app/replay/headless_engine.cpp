/*
 * Builds a working engine without windows and starts it on a caller's capture source. The
 * constructor goes in a fixed order: folders, settings, services, optional recording, engine, and
 * last the macro sources, each step using the earlier ones. Start then connects the source and
 * sets the detection timer running.
 */
#include "app/replay/headless_engine.h"

#include "app/engine/seams/capture_source.h"
#include "app/engine/macros.h"
#include "app/settings/field_table.h"
#include "platform/files/files.h"
#include "platform/data/guid.h"

namespace vorlane {
namespace {

// Copies the service set with only the AVI writer and the recording replaced.
EngineServices WithRecording(const EngineServices& s, TimespanRecorder& avi, Recording& recording) {
  return EngineServices{.settings = s.settings,
                        .clock = s.clock,
                        .capture = s.capture,
                        .video = s.video,
                        .web = s.web,
                        .ptz = s.ptz,
                        .avi = avi,
                        .detector = s.detector,
                        .triggers = s.triggers,
                        .recording = recording,
                        .console = s.console,
                        .schedule = s.schedule,
                        .alerts = s.alerts};
}

}  // namespace

HeadlessEngine::HeadlessEngine(HeadlessEngineSetup setup)
    : capture_(setup.capture), parts_(setup.clock) {
  folders_ = Folders::Of();
  folders_.WorkingFolder = WithSeparator(setup.workFolder);
  folders_.StillsFolder = folders_.WorkingFolder + "Stills/";
  folders_.VideosFolder = folders_.WorkingFolder + "Videos/";
  settings_.SetServices({.triggers = &parts_.triggers, .clock = &setup.clock, .folders = &folders_});
  // Defaults go in first so that the replay values set below are not overwritten.
  ApplyDefaults(settings_, {.NewGUID = NewGUIDString(),
                            .Now = OleNow(setup.clock),
                            .ProgramFolder = folders_.ProgramFolder});
  settings_.CurrentProfile = "Replay";
  settings_.MainWorkingPath = folders_.WorkingFolder;
  settings_.WebcamCaptureFile = folders_.WorkingFolder + "webcam.jpg";
  WebServer& web = setup.web ? *setup.web : web_;
  EngineServices services = parts_.Services(settings_, setup.clock, setup.capture, video_, web, ptz_, setup.detector);
  // Both are made before the engine because its services refer to them; they are attached
  // afterwards, since the engine's context does not exist yet.
  if (setup.recording) {
    avi_ = std::make_unique<AVIFileRecorder>(settings_, setup.clock);
    recording_ = std::make_unique<EventRecording>(settings_, setup.clock, parts_.triggers.TimespanStartTrigger, *avi_,
                                                  setup.capture);
  }
  engine_ = std::make_unique<Engine>(
      setup.recording ? WithRecording(services, *avi_, *recording_) : services, std::move(setup.timers));
  if (setup.recording) {
    recording_->Attach(engine_->Context());
    avi_->AttachFrame(engine_->Context().CurrentFrameDIB, engine_->Context().CurrentFrameJpeg);
  }
  engine_->CreateFrameCounter();
  engine_->CreateSharedObjects();
  // The sources point into this object and at the caller's clock, so the clock must outlive it.
  InstallMacroSources(
      {.settings = &settings_, .frameCounter = &engine_->Context().FrameCounter, .clock = &setup.clock});
}

// The body runs before members are destroyed, so the macro pointers are withdrawn while their
// targets still exist. After that engine_, declared last, goes first, ahead of the recording and
// writer it uses.
HeadlessEngine::~HeadlessEngine() { InstallMacroSources({}); }

bool HeadlessEngine::Start(std::string& error) {
  // On failure monitoring stays off and the timer is not touched.
  if (!capture_.Connect(settings_.Driver, settings_.DriverParameters)) {
    error = capture_.LastError();
    return false;
  }
  engine_->State().DeviceConnected = true;
  engine_->SetMonitoring(true);
  // A delay of 0 becomes 1 ms. The interval is set before the timer is enabled.
  engine_->DetectTimer().SetInterval(std::chrono::milliseconds(std::max(settings_.MainDetectDelay, 1)));
  engine_->DetectTimer().SetEnabled(true);
  return true;
}

}  // namespace vorlane
