// Playing on the timer, the play buttons, the speed, and moves by minute and by the time slider.
#include <algorithm>
#include <cstdio>

#include "playback/playback_core.h"

namespace vorlane {
namespace {

// Moves the current still, m_current, by timer tick, play button, minute and slider, and keeps the
// time edits in step with it. PlayCommand sets the direction and calls Play, which starts the
// timer; the ticks arrive in PlayStep, which advances, fires UpdateImage and stops when the day
// runs out. Seeks by minute go through GoToMinute and the minute index. View calls and events can
// call back into the core, so flags guard the re-entrant paths and m_current is tested again after
// an event.
constexpr int32_t kStepIntervals[8] = {100, 200, 500, 750, 1000, 1300, 1600, 2000};

}  // namespace

// Walks back from the newest entry and ends early at a missing or invalid neighbour: with
// m_loopImages 5 and three valid stills it returns three, newest first.
std::vector<ImageNode*> PlaybackCore::NewestLoopEntries() const {
  std::vector<ImageNode*> entries;
  ImageNode* entry = m_loopNewest;
  for (int32_t i = 0; entry && i < m_loopImages; ++i) {
    entries.push_back(entry);
    entry = StepEarlier(entry);
  }
  return entries;
}

void PlaybackCore::Play() {
  if (m_looping) {
    const std::vector<ImageNode*> entries = NewestLoopEntries();
    if (!m_loopNewest || std::find(entries.begin(), entries.end(), m_current) == entries.end()) {
      GotoFirstLoopImage();
    }
  }
  if (m_inStopSync) return;
  // The host may answer SetPlayButtons by calling Play or Stop; the flag makes those calls return
  // before they reach the timer.
  m_inStopSync = true;
  View().SetPlayButtons(m_direction == 1, m_direction != 1);
  m_inStopSync = false;
  if (m_loading) return;
  if (!m_current) m_current = m_direction == 1 ? m_first : m_last;
  Timer().Start(m_stepInterval);
  m_playing = true;
  m_endReached = false;
  if (m_events) m_events->OnPlay();
}

void PlaybackCore::Stop() {
  if (!m_playing || m_inStopSync) return;
  m_inStopSync = true;
  View().SetPlayButtons(false, false);
  m_inStopSync = false;
  Timer().Stop();
  m_playing = false;
  if (m_events) m_events->OnStop();
}

void PlaybackCore::PlayForwardsCommand() { PlayCommand(1); }

void PlaybackCore::PlayBackwardsCommand() { PlayCommand(0); }

void PlaybackCore::PlayCommand(int32_t direction) {
  // A click on the button of the running direction stops; otherwise play in that direction.
  const bool wasPlayingThisWay = m_playing && m_direction == direction;
  // Stop clears m_playing, so wasPlayingThisWay has to be taken before it. While playing forwards,
  // PlayCommand(0) stops, turns round and starts again, but PlayCommand(1) only stops.
  if (m_playing || m_direction != direction) Stop();
  if (wasPlayingThisWay) return;
  m_direction = direction;
  Play();
}

void PlaybackCore::PlayStep() {
  // An UpdateImage handler that calls PlayStep again returns here, so one tick cannot move twice.
  if (m_inStep || m_dateBusy) return;
  m_inStep = true;
  if (m_current && m_current->valid) {
    if (m_looping) --m_loopPosition;
    if (m_playing) {
      const bool backwards = !m_looping && m_direction == 0;
      const auto onward = [backwards](ImageNode* node) { return backwards ? node->prev : node->next; };
      if (m_current != m_first) {
        m_current = onward(m_current);
        m_endReached = false;
      }
      // When play starts on the first still, tick one only shows it and sets m_endReached; tick
      // two moves on. Played backwards, the tick that arrives here shows it and the next one steps
      // to null, which ends the play below.
      if (m_current && m_current == m_first) {
        if (m_endReached) m_current = onward(m_current);
        m_endReached = true;
      }
    }
    if (m_looping && !m_current) {
      // Past the newest entry the loop restarts at its oldest: for 5 images Walk goes back 4
      // steps, or fewer when valid entries run out.
      m_current = Walk(m_loopNewest, m_loopImages > 1 ? -(int64_t{m_loopImages} - 1) : 0);
      m_loopPosition = m_loopImages;
    }
    FireUpdateImage(m_current);
    if (!m_looping) {
      if (!m_sliderTracking && m_current) {
        m_sliderMinute = m_current->minute;
        View().SetTimeSlider(m_sliderMinute);
        ShowTime(m_sliderMinute);
      }
    } else if (m_current) {
      ShowTime(m_current->minute);
    }
  }
  if (!m_current) {
    if (!m_looping) {
      Stop();
    } else {
      m_current = m_loopNewest;
    }
  }
  m_inStep = false;
}

void PlaybackCore::SetSpeed(int32_t speed) {
  speed = std::clamp(speed, 0, 7);
  m_speed = static_cast<int16_t>(speed);
  // The slider runs opposite to the index: speed 2 puts it at 5 and gives 500 ms.
  View().SetSpeedSlider(7 - speed);
  m_stepInterval = kStepIntervals[speed];
  if (m_playing) Timer().Start(m_stepInterval);
}

// Searches the asked side first, then the other. With stills at 100 and 200, GoToMinute(300, 1)
// finds nothing later and falls back to 200, and GoToMinute(50, 0) gives 100. Without stills
// m_current is left as it was.
int32_t PlaybackCore::GoToMinute(int32_t minute, int32_t direction) {
  minute = std::clamp(minute, 0, MinutesPerDay - 1);
  int32_t found = -1;
  if (direction == 1) {
    for (int32_t m = minute; m < MinutesPerDay && found < 0; ++m) {
      if (m_minuteIndex[m]) found = m;
    }
    for (int32_t m = MinutesPerDay - 2; m >= 0 && found < 0; --m) {
      if (m_minuteIndex[m]) found = m;
    }
  } else {
    for (int32_t m = minute; m >= 0 && found < 0; --m) {
      if (m_minuteIndex[m]) found = m;
    }
    for (int32_t m = 1; m < MinutesPerDay && found < 0; ++m) {
      if (m_minuteIndex[m]) found = m;
    }
  }
  if (found >= 0) m_current = m_minuteIndex[found];
  if (m_current) ShowTime(m_current->minute);
  return found;
}

void PlaybackCore::ShowTime(int32_t minute) {
  char hour[16];
  char minuteText[16];
  std::snprintf(hour, sizeof hour, "%d", minute / 60);
  std::snprintf(minuteText, sizeof minuteText, "%02d", minute % 60);
  View().ShowTimeEdits(hour, minuteText);
  View().SetTimeSlider(minute);
}

void PlaybackCore::JumpToMinute(int32_t minute) {
  GoToMinute(minute, 1);
  if (!m_current) return;
  if (m_current->valid) FireUpdateImage(m_current);
  if (!m_current) return;
  View().SetTimeSlider(m_current->minute);
  ShowTime(m_current->minute);
}

void PlaybackCore::ScrollTimeSlider(int32_t code, int32_t position) {
  m_sliderMinute = View().TimeSliderPosition();
  bool settle = false;
  switch (code) {
    case 0:
      if (m_sliderMinute < MinutesPerDay) ++m_sliderMinute;
      m_seekDirection = 1;
      m_sliderTracking = true;
      settle = true;
      break;
    case 1:
      if (m_sliderMinute > 0) --m_sliderMinute;
      m_seekDirection = -1;
      m_sliderTracking = true;
      settle = true;
      break;
    case 2:
      // Paging can reach 1440, one past the last minute; GoToMinute and the index lookup below
      // clamp it to 1439.
      if (m_sliderMinute < MinutesPerDay) m_sliderMinute = std::min(m_sliderMinute + 10, MinutesPerDay);
      m_seekDirection = 1;
      m_sliderTracking = true;
      break;
    case 3:
      if (m_sliderMinute > 0) m_sliderMinute = std::max(m_sliderMinute - 10, 0);
      m_seekDirection = -1;
      m_sliderTracking = true;
      break;
    case 4:
      m_seekDirection = 1;
      m_sliderMinute = position;
      m_sliderTracking = true;
      break;
    case 5:
      m_sliderTracking = true;
      break;
    case 8:
      settle = true;
      break;
    default:
      break;
  }
  if (settle) {
    const int32_t reached = GoToMinute(m_sliderMinute, m_seekDirection);
    m_sliderMinute = reached >= 0 ? reached : View().TimeSliderPosition();
    View().SetTimeSlider(m_sliderMinute);
    if (!m_looping) {
      ImageNode* node = m_minuteIndex[std::clamp(m_sliderMinute, 0, MinutesPerDay - 1)];
      if (node && node != m_first && m_sliderMinute < MinutesPerDay - 1 && m_seekDirection == -1) {
        // A move towards earlier times settles on the minute's last still.
        while (node->next && node->next->minute == node->minute) node = node->next;
      }
      // PlayStep shows the chosen still; a null node makes it stop the play instead.
      m_current = node;
      PlayStep();
    }
    m_sliderTracking = false;
  }
  ShowTime(m_sliderMinute);
}

}  // namespace vorlane
