// What the engine works with; every reference outlives the engine.
#pragma once

namespace vorlane {

class AlertJobs;
class AVIWriter;
class CaptureControl;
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
  CaptureControl& capture;
  VideoWindows& video;
  WebServer& web;
  PTZController& ptz;
  AVIWriter& avi;
  MotionDetector& detector;
  Triggers& triggers;
  Recording& recording;
  ConsoleLink& console;
  ScheduleArchive& schedule;
  AlertJobs& alerts;
};

}  // namespace vorlane
