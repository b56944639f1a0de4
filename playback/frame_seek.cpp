// Moves by still count, look-ahead, and loop mode.
#include <algorithm>
#include <limits>

#include "playback/playback_core.h"

namespace vorlane {
namespace {

// The difference of two int32 values can leave the int32 range, so SeekFrame subtracts in 64 bits
// and pins the result here before storing it.
int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

void PlaybackCore::SeekFrame(int32_t frame, int16_t op) {
  const int64_t backFromNewest = int64_t{m_loopImages} - frame;
  if (op == 0) {
    m_current = m_looping ? Walk(m_loopNewest, backFromNewest > 0 ? -backFromNewest : 0) : m_first;
  } else {
    m_current = m_looping ? m_loopNewest : m_last;
  }
  if (frame > 0) m_current = Walk(m_current, op == 0 ? int64_t{frame} : -int64_t{frame});
  if (m_looping) m_loopPosition = op == 0 ? ClampToInt32(backFromNewest) : frame;
}

void PlaybackCore::ShowFirstStill() {
  SeekFrame(0, 0);
  if (m_current) ShowTime(m_current->minute);
  FireUpdateImage(m_current);
}

void PlaybackCore::ShowLastStill() {
  SeekFrame(0, 1);
  if (m_current) ShowTime(m_current->minute);
  FireUpdateImage(m_current);
}

void PlaybackCore::GotoFrame(int32_t count) {
  if (!m_first) return;
  ImageNode* node = m_current;
  // With no current still, the walk starts from the end that the direction implies: the first
  // still for a count of 0 or more, the last for a negative one. The count is then still walked
  // from there.
  if (!node) {
    if (!m_looping) {
      node = count >= 0 ? m_first : m_last;
    } else {
      node = m_loopNewest->valid ? m_loopNewest : nullptr;
    }
  }
  m_current = Walk(node, count);
  m_sliderMinute = m_current ? m_current->minute : 0;
  if (count != 0 && m_updateOnSeek) PlayStep();
}

std::string PlaybackCore::GetOtherFrame(int32_t count) const {
  // m_loopPosition counts stills back from the newest, so a negative count raises it. At position
  // 8 with 10 loop images, -2 gives 10 and is allowed, while -3 gives 11 and would leave the loop.
  if (m_looping && int64_t{m_loopPosition} - count > m_loopImages) return {};
  if (!m_first || m_loading || !m_current) return {};
  ImageNode* node = m_current;
  for (int64_t step = 0; step < count; ++step) {
    node = StepLater(node);
    if (!node) return {};
  }
  for (int64_t step = 0; step > count; --step) {
    node = StepEarlier(node);
    if (!node) return {};
  }
  return RelativeName(node);
}

void PlaybackCore::SetLooping(bool on) {
  // A call that arrives while a switch is under way is dropped. LoopChanged is raised after the
  // flag is cleared, so its handler may switch again.
  if (m_inLoopSwitch) return;
  m_inLoopSwitch = true;
  const bool wasLooping = m_looping;
  m_looping = on;
  View().SetLoopLayout(on);
  View().ShowMarkerButtons(!on && m_aviControlsVisible);
  if (wasLooping != on) {
    // Each mode has its own position, and the one being left is parked in m_otherModePosition.
    // Leaving loop mode returns to the day's still this way; on entering it, the swapped-in
    // position is replaced below.
    std::swap(m_current, m_otherModePosition);
    if (on) {
      // Entering loop mode starts at the oldest still of the loop.
      m_loopPosition = 0;
      m_current = m_loopNewest;
      for (int32_t i = 0; i < m_loopImages; ++i) {
        ImageNode* older = StepEarlier(m_current);
        if (!older) break;
        m_current = older;
        ++m_loopPosition;
      }
    }
  }
  View().RepaintSpeedControls();
  m_inLoopSwitch = false;
  if (m_events) m_events->LoopChanged();
}

void PlaybackCore::SetLoopImages(int32_t count) {
  m_loopImages = count;
  View().ShowLoopImages(count);
  // Only a loop that shrinks past the current still moves it: at position 9, a new count of 5 puts
  // it 5 back from the newest.
  if (count < m_loopPosition && m_looping) {
    m_current = Walk(m_loopNewest, count > 0 ? -int64_t{count} : 0);
    m_loopPosition = count;
  }
}

void PlaybackCore::GotoFirstLoopImage() {
  if (!m_looping) return;
  for (ImageNode* entry : NewestLoopEntries()) m_current = entry;
}

}  // namespace vorlane
