// The real engine without windows: default settings; windows, web server, camera control, AVI
// writer and services that do nothing (or the program's recording, when asked); over a capture
// source and a motion detector of the caller's. It installs the macro sources for its lifetime.
// Its working folder holds "Stills/" and the web camera file "webcam.jpg".
#pragma once

#include <memory>
#include <string>

#include "app/devices/avi_file_recorder.h"
#include "app/engine/engine.h"
#include "app/engine/recording/event_recording.h"
#include "app/standins/null_services.h"
#include "app/standins/null_devices.h"
#include "app/engine/tests/stand_in_video_windows.h"
#include "app/settings/settings.h"

namespace vorlane {

struct HeadlessEngineSetup {
  std::string workFolder;
  CaptureSource& capture;
  MotionDetector& detector;
  const Clock& clock;
  Engine::Timers timers;
  // The live streams' server; none: one that serves nothing.
  WebServer* web = nullptr;
  // The program's recording (pre-record cache, time-span, monitor feed) and AVI writer instead of
  // parts that do nothing.
  bool recording = false;
};

class HeadlessEngine {
 public:
  explicit HeadlessEngine(HeadlessEngineSetup setup);
  ~HeadlessEngine();
  HeadlessEngine(const HeadlessEngine&) = delete;
  HeadlessEngine& operator=(const HeadlessEngine&) = delete;

  // Every field has its default; change them before Start.
  Settings& AppSettings() { return settings_; }
  Engine& TheEngine() { return *engine_; }
  // The pre-record cache of the program's recording; null without it.
  const ImageCache* PreRecordCache() { return recording_ ? recording_->PreRecordCache() : nullptr; }
  const std::string& StillsFolder() const { return folders_.StillsFolder; }

  // Connects the capture source and switches monitoring on with the detection timer running;
  // false with the source's reason when it does not connect.
  bool Start(std::string& error);

 private:
  CaptureSource& capture_;
  Folders folders_;
  Settings settings_;
  StandInVideoWindows video_;
  NullWebServer web_{[] { return false; }};
  NullPTZController ptz_;
  NullEngineParts parts_;
  std::unique_ptr<AVIFileRecorder> avi_;
  std::unique_ptr<EventRecording> recording_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace vorlane
