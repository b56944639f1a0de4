// One browser's view of one recorded day: a numbered slot with a key, the day, the position of its
// own playback core, the play mode of its stream and what the stills it cannot show were.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "playback/playback_core.h"

namespace vorlane {

struct PlaybackSession {
  using TimePoint = std::chrono::steady_clock::time_point;

  int16_t ID = 0;
  std::string RemoteHost;
  int32_t Key = 0;
  int32_t SessionDate = 1;  // day number, 1 = 1 January 1970
  int32_t StartTime = 0;    // seconds after midnight; 0 once applied
  int32_t StreamSocket = 0;
  int32_t PlayState = 0;  // 0 stopped, 1 forwards, 2 backwards
  std::string ReleaseKey = "199947";
  bool SendNow = false;
  TimePoint LastSendTick{};
  TimePoint LastAccess{};
  std::optional<TimePoint> LastPartTime;  // none: long ago
  int64_t LastUniq = 0;                   // ten-thousandths
  bool InUse = false;
  // The session has asked for a still (or its stream); until then it expires sooner.
  bool AskedForStill = false;
  // Sessions opened before this one since the sessions began: the oldest has the lowest.
  int64_t Opened = 0;
  bool AtEnd = false;
  bool AtStart = false;
  int32_t LoadState = 0;  // 0 idle, 1 requested, 2 start, 3 loading, 4 finish
  int16_t Quality = 48;
  int32_t FrameInterval = 300;
  int16_t FrameSkip = 0;

  // Moves `count` stills on (next) or back. Past the end it is heading away from, it first goes to
  // that end's still and moves no further. False, and marked at the end it is heading to, when no
  // still is there or it is already past that end.
  bool StepStill(bool next, int32_t count);

  std::unique_ptr<PlaybackCore> control;
  // Stills that could not be shown, each reported once.
  std::set<std::string> failedStills;
};

}  // namespace vorlane
