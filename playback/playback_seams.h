// What the playback core needs from its host: an event sink, the dialog's controls and the play
// timer. Every member has a do-nothing default, so a host overrides only what it shows.
#pragma once

#include <cstdint>
#include <string>

namespace vorlane {

// Events, fired synchronously on the caller's thread. A handler may call back into the core.
class PlaybackEvents {
 public:
  virtual ~PlaybackEvents() = default;
  // The still to show, relative to the history folder (the bare name in browse mode); "" for none.
  virtual void UpdateImage(const std::string& /*imageFilename*/) {}
  // 0 load started, 1 after every 250 passes, 2 load finished.
  virtual void LoadingSequence(int16_t /*state*/) {}
  // 2: the load left no current still.
  virtual void OnError(int16_t /*errorEvent*/) {}
  virtual void OnPlay() {}
  virtual void OnStop() {}
  // 0 start, 1 stop; the marker's relative name, "" when cleared or not found.
  virtual void MarkerChanged(int16_t /*markerId*/, const std::string& /*markerName*/) {}
  // After every 500 files deleted.
  virtual void DeletionSequence() {}
  virtual void LoopChanged() {}
};

// Controls of the player window the core enables or disables, by their dialog ids.
enum class DialogItem : int {
  TimeSlider = 201,
  SpeedSlider = 203,
  StepForwards = 205,
  StepBack = 206,
  Calendar = 208,
  DateText = 210,
  DateLabel = 224,
  GoTo = 237,
  StartMarker = 238,
  StopMarker = 239,
  LoopMode = 250,
};

// The player window's controls as the core drives them.
class PlaybackView {
 public:
  virtual ~PlaybackView() = default;
  // Hour edit ("%d") and minute edit ("%02d").
  virtual void ShowTimeEdits(const std::string& /*hour*/, const std::string& /*minute*/) {}
  virtual void SetTimeSlider(int32_t minute) { timeSlider_ = minute; }
  // Where the time slider's thumb stands now.
  virtual int32_t TimeSliderPosition() const { return timeSlider_; }
  virtual void SetPlayButtons(bool /*forwardsPressed*/, bool /*backwardsPressed*/) {}
  virtual void SetSpeedSlider(int32_t /*position*/) {}
  virtual void EnableItem(DialogItem /*item*/, bool /*enabled*/) {}
  // The play, stop, step and first/last buttons together.
  virtual void EnableControls(bool /*enabled*/) {}
  virtual void SetLoopLayout(bool /*looping*/) {}
  virtual void ShowMarkerButtons(bool /*visible*/) {}
  virtual void ShowLoopImages(int32_t /*count*/) {}
  // "DD/MM/YYYY".
  virtual void SetDateText(const std::string& /*text*/) {}
  virtual void RepaintDialog() {}
  virtual void RepaintTimeline() {}
  // The speed label, its "Slower" and "Faster" ends and the speed slider.
  virtual void RepaintSpeedControls() {}

 private:
  int32_t timeSlider_ = 0;
};

// The play timer: after Start, the host calls PlayStep every interval until Stop. Start while
// running restarts it with the new interval.
class TimerPort {
 public:
  virtual ~TimerPort() = default;
  virtual void Start(int32_t /*intervalMs*/) {}
  virtual void Stop() {}
};

}  // namespace vorlane
