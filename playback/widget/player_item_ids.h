// The player dialog's controls by their dialog ids (PlayerDialog::Item).
#pragma once

namespace vorlane::player_item {

// Unscoped over int, so an id passes to Item(int) without a cast. The numbering is separate from
// PlayerIconId: 218 is the loop label here but the PlayBackwards icon there.
enum Id : int {
  kTimeSlider = 201,
  kRefresh = 202,
  kSpeedSlider = 203,
  kTimeline = 204,
  kStepForwards = 205,
  kStepBack = 206,
  kCalendar = 208,
  kDateText = 210,
  kLoopLabel = 218,
  kLoopEdit = 219,
  kDateLabel = 224,
  kSpeedLabel = 228,
  kSlower = 229,
  kFaster = 230,
  kTimeLabel = 233,
  kHourEdit = 234,
  kColon = 235,
  kMinuteEdit = 236,
  kGoTo = 237,
  kStartMarker = 238,
  kStopMarker = 239,
  kPlayForwards = 249,
  kLoopMode = 250,
  kStills = 251,
  kFirstStill = 252,
  kLastStill = 253,
  kPlayBackwards = 262,
  kStop = 263,
};

}  // namespace vorlane::player_item
