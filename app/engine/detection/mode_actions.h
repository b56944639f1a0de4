// The actions of the three detection modes (web camera, time-lapse, motion): each makes the
// processed frame of the tick and sets off what the frame asks for.
#pragma once

#include "app/engine/detection/motion_step.h"
#include "app/engine/engine_context.h"
#include "app/engine/engine_services.h"
#include "app/engine/pseudo_thread.h"
#include "app/engine/view/overlay.h"
#include "app/engine/view/overlay_stamp.h"

namespace vorlane {

class DIBSection;
class MainWindowControl;
class MonitoringEngine;

class ModeActions {
 public:
  // The engine closes the time-span AVI and owns the PTZ timer; deferred jobs go to `async`.
  ModeActions(EngineServices services, EngineContext& context, MotionStep& step, PseudoThread& async,
              MonitoringEngine& engine)
      : services_(services), context_(context), step_(step), async_(async), engine_(engine) {}
  void AttachMain(MainWindowControl& main) { main_ = &main; }

  // True when the frame triggered.
  bool ActionWebcam();
  bool ActionTimelapse();
  bool ActionMotion();
  // Analyses the motion picture; true when it triggers.
  bool DetectMotion();

 private:
  // The web camera and time-lapse actions' first steps: the processed frame and the monitor feed.
  void ProcessStillFrame();
  // The processed frame: the zoomed picture with DetectionSaveZoomed, else the motion picture with
  // its overlay; the shared encoding starts again.
  void MakeProcessedFrame();
  void SteerToMotion(const MotionStepResult& result);
  void MotionTriggered();
  void MotionQuiet();
  void QueueAlertJobs(bool withExecute);
  void FireJob(const char* id);

  EngineServices services_;
  EngineContext& context_;
  MotionStep& step_;
  PseudoThread& async_;
  MonitoringEngine& engine_;
  MainWindowControl* main_ = nullptr;
  TextPosition overlayPosition_;
  OverlayStamp overlayStamp_;
};

}  // namespace vorlane
