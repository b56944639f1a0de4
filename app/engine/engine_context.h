// What the engine keeps from start-up to the end: the monitoring state, the motion picture, the
// processed frame with its one shared JPEG encoding, the frame counter and the still files with the
// ring of recent still names.
#pragma once

#include "app/engine/view/fps_counter.h"
#include "app/engine/stills/frame_jpeg.h"
#include "app/engine/monitoring_state.h"
#include "app/engine/motion_picture.h"
#include "app/engine/stills/still_files.h"
#include "imaging/dib_section.h"

namespace vorlane {

class Settings;

struct EngineContext {
  EngineContext(Settings& settings, const Clock& clock)
      : FrameCounter(clock), Stills(settings, CurrentFrameDIB, CurrentFrameJpeg, clock) {}

  MonitoringState State;
  // The motion window's picture at 1:1: refilled from the capture frame on every grab, then drawn on;
  // lent to CurrentFrameDIB when the processed frame is made from it.
  MotionPicture Motion;
  // The processed frame that stills, feeds and streams are made of.
  DIBSection CurrentFrameDIB;
  // CurrentFrameDIB encoded once per processed frame, on first request.
  FrameJpeg CurrentFrameJpeg;
  FPSCounter FrameCounter;
  StillFiles Stills;
};

}  // namespace vorlane
