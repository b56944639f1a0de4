// The engine's recording, console link, housekeeping and alert jobs as services that do nothing,
// for the replay tool and the tests, which run the engine without them.
#pragma once

#include "app/engine/seams/alert_jobs.h"
#include "app/engine/seams/console_link.h"
#include "app/engine/engine_services.h"
#include "app/engine/seams/recording.h"
#include "app/engine/seams/schedule_archive.h"
#include "app/standins/null_devices.h"
#include "app/engine/detection/triggers.h"
#include "platform/time/clock.h"

namespace vorlane {

class NullRecording final : public Recording {
 public:
  void StartTimespan(bool) override {}
  void SaveMonitorFeed(bool) override {}
  void AddToPreRecordCache() override {}
};

class NullConsoleLink final : public ConsoleLink {
 public:
  void SaveConsoleJpg(bool) override {}
  void SignalConsoleTrigger() override {}
  void ProcessConsoleCommands() override {}
  void CheckConsoleLink() override {}
  bool ConsoleLinked() const override { return false; }
  bool ConsoleOnlyMotion() const override { return false; }
  void SetStoppedMarker(bool) override {}
};

class NullScheduleArchive final : public ScheduleArchive {
 public:
  void CheckSchedule() override {}
  void CheckArchive() override {}
  void CheckDiskSpace() override {}
};

class NullAlertJobs final : public AlertJobs {
 public:
  void PlayAudioAlarm() override {}
  void DialUpAndAlert() override {}
  bool RunProgramAlert(bool) override { return false; }
  bool SendEmailAlert(bool) override { return false; }
  bool UploadImages(bool) override { return false; }
};

// The engine's parts that the program and the tools do not make themselves: the triggers and the
// services above, with an AVI writer that opens nothing.
struct NullEngineParts {
  explicit NullEngineParts(const Clock& clock = SystemClock::Instance()) : triggers(clock) {}

  EngineServices Services(Settings& settings, const Clock& clock, CaptureSource& capture, VideoWindows& video,
                          WebServer& web, PTZController& ptz, MotionDetector& detector) {
    return ServicesWithParts(*this, settings, clock, capture, video, web, ptz, detector);
  }

  Triggers triggers;
  NullTimespanRecorder avi;
  NullRecording recording;
  NullConsoleLink console;
  NullScheduleArchive schedule;
  NullAlertJobs alerts;
};

}  // namespace vorlane
