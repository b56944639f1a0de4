// What the engine works with; every reference outlives the engine.
#pragma once

namespace vorlane {

class AlertJobs;
class TimespanRecorder;
class CaptureSource;
class Clock;
class ConsoleLink;
class MotionDetector;
class PTZController;
class Recording;
class ScheduleArchive;
class Settings;
class Triggers;
class VideoWindows;
class WebServer;

struct EngineServices {
  Settings& settings;
  const Clock& clock;
  CaptureSource& capture;
  VideoWindows& video;
  WebServer& web;
  PTZController& ptz;
  TimespanRecorder& avi;
  MotionDetector& detector;
  Triggers& triggers;
  Recording& recording;
  ConsoleLink& console;
  ScheduleArchive& schedule;
  AlertJobs& alerts;
};

// The services with the parts a bundle holds under the names avi, triggers, recording, console,
// schedule and alerts.
template <typename Parts>
EngineServices ServicesWithParts(Parts& parts, Settings& settings, const Clock& clock, CaptureSource& capture,
                                 VideoWindows& video, WebServer& web, PTZController& ptz, MotionDetector& detector) {
  return EngineServices{.settings = settings,
                        .clock = clock,
                        .capture = capture,
                        .video = video,
                        .web = web,
                        .ptz = ptz,
                        .avi = parts.avi,
                        .detector = detector,
                        .triggers = parts.triggers,
                        .recording = parts.recording,
                        .console = parts.console,
                        .schedule = parts.schedule,
                        .alerts = parts.alerts};
}

}  // namespace vorlane
