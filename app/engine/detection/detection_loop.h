// The detection loop: one tick of DetectTimer. It applies the zoom-back and minimise deadlines,
// waits out a delayed start, then grabs one frame, runs the settings' mode action on it, moves the
// marker on the main window and arms the timer again.
#pragma once

#include <cstdint>

#include "app/engine/engine_context.h"
#include "app/engine/engine_services.h"

namespace vorlane {

class MainWindowControl;
class ModeActions;
class MonitoringEngine;

class DetectionLoop {
 public:
  // The marker colours, as stored (red in the lowest byte).
  static constexpr uint32_t kMarkerIdle = 0xFFFFFF;
  static constexpr uint32_t kMarkerCurrent = 0x00FF00;
  static constexpr uint32_t kMarkerQuiet = 0xC0FFC0;
  static constexpr uint32_t kMarkerTriggered = 0x0000FF;
  static constexpr int kMarkers = 22;
  // Added to the detection delay while a mail, upload or archive run is busy.
  static constexpr int kBusyExtraMilliseconds = 250;

  // The engine grabs the frames and owns the detect timer.
  DetectionLoop(EngineServices services, EngineContext& context, MonitoringEngine& engine, ModeActions& actions)
      : services_(services), context_(context), engine_(engine), actions_(actions) {}
  void AttachMain(MainWindowControl& main) { main_ = &main; }

  void Tick();

 private:
  bool DetectionTick();
  void ApplyDeadlines();
  void AnalyseOneFrame();
  void RearmDetectTimer();
  void RefreshTitle();
  bool Reached(const PendingDeadline& deadline) const;

  EngineServices services_;
  EngineContext& context_;
  MonitoringEngine& engine_;
  ModeActions& actions_;
  MainWindowControl* main_ = nullptr;
};

}  // namespace vorlane
