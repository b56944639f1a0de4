// The engine's shared monitoring state. Deadlines are points of the monotonic clock, so a deadline
// set shortly before midnight or across a change of the wall clock still comes.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/time/oledate.h"

namespace vorlane {

using MonotonicTime = std::chrono::steady_clock::time_point;
// None while nothing is pending. (platform/net/socket.h has the Deadline of socket waits.)
using PendingDeadline = std::optional<MonotonicTime>;

struct MonitoringState {
  bool Monitoring = false;
  // Analysed frames still to pass before detection may trigger or store the adapted level.
  int16_t FramesToSkip = 0;
  bool DeviceConnected = false;
  int32_t BusyCount = 0;  // mail, upload, e-mail test and archive runs in progress
  bool ImageAvailable = false;  // CurrentFrameDIB holds a processed frame
  int32_t MotionCount = 0;
  int32_t EmailCount = 0;
  int32_t UploadCount = 0;
  PendingDeadline DelayedStartTime;  // frames are analysed from then on
  OleDate LastSnapshotTime = 0;  // wall time of the last time-lapse still, for the title
  std::optional<MonotonicTime> LastSnapshotMonotonic;  // the same moment, for the interval; none: due at once
  PendingDeadline ZoomBackTime;  // the automatic motion zoom is undone then
  PendingDeadline AutoMinimiseTime;  // the main window minimises itself again then
  int32_t FailedGrabCount = 0;
  int16_t MotionMarkerIndex = 0;  // 0..21

  // Motion step and time-span recording.
  bool PreviousFrameMotion = false;
  PendingDeadline TimespanEndTime;  // none while no time-span runs
  bool SnapshotPending = false;
  bool AVIOpen = false;
};

}  // namespace vorlane
