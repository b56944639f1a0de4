// The engine's shared monitoring state.
#pragma once

#include <cstdint>

#include "platform/oledate.h"

namespace vorlane {

struct MonitoringState {
  bool Monitoring = false;
  int16_t FramesToSkip = 0;
  bool DeviceConnected = false;
  int32_t BusyCount = 0;  // mail, upload, e-mail test and archive runs in progress
  bool ImageAvailable = false;
  int32_t MotionCount = 0;
  int32_t EmailCount = 0;
  int32_t UploadCount = 0;
  OleDate DelayedStartTime = 0;  // 0 = none
  OleDate LastSnapshotTime = 0;
  float ZoomBackTime = 0;
  float AutoMinimiseTime = 0;
  int32_t FailedGrabCount = 0;
  int16_t MotionMarkerIndex = 0;  // 0..21
};

}  // namespace vorlane
