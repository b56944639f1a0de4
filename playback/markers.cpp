// The start and stop markers and the marked range an AVI export walks.
#include <cctype>

#include "playback/playback_core.h"

namespace vorlane {

void PlaybackCore::SetMarker(int32_t which) {
  if (which != 0 && which != 1) return;
  if (which == 0) {
    // Without a current still the start marker stays as it was, whereas the stop marker falls back
    // to the last still of the day.
    if (m_current) m_startMarker = m_current;
  } else {
    m_stopMarker = m_current ? m_current : m_last;
  }
  // Both markers on one still mark no range, so both are cleared and reported as empty.
  if (m_startMarker == m_stopMarker) m_startMarker = m_stopMarker = nullptr;
  if (!m_startMarker && !m_stopMarker) {
    if (m_events) m_events->MarkerChanged(0, "");
    if (m_events) m_events->MarkerChanged(1, "");
    View().RepaintTimeline();
    return;
  }
  bool swapped = false;
  // Setting the start behind the stop swaps them: with the stop at 10:00, a start set at 12:00
  // leaves start 10:00 and stop 12:00. Both markers then changed, so both are reported.
  if (m_startMarker && m_stopMarker && !Reaches(m_startMarker, m_stopMarker)) {
    std::swap(m_startMarker, m_stopMarker);
    swapped = true;
  }
  View().RepaintDialog();
  const int16_t set = static_cast<int16_t>(which);
  const int16_t other = static_cast<int16_t>(1 - which);
  if (m_events) m_events->MarkerChanged(set, RelativeName(set == 0 ? m_startMarker : m_stopMarker));
  if (swapped && m_events) m_events->MarkerChanged(other, RelativeName(other == 0 ? m_startMarker : m_stopMarker));
}

void PlaybackCore::SetMarkerByName(int32_t which, const std::string& name) {
  if (which != 0 && which != 1) return;
  const int16_t id = static_cast<int16_t>(which);
  ImageNode*& marker = which == 0 ? m_startMarker : m_stopMarker;
  if (name.empty()) {
    marker = nullptr;
    if (m_events) m_events->MarkerChanged(id, "");
    return;
  }
  // The name's hour and minute ("hhmm" behind the date) lead to the first minute with stills at or
  // after them; the marker is the still of that name there, or the first still of a later minute.
  const size_t at = m_bastielStyle ? 6 : 8;
  ImageNode* found = nullptr;
  bool fourDigits = name.size() >= at + 4;
  for (size_t i = at; fourDigits && i < at + 4; ++i) fourDigits = std::isdigit(static_cast<unsigned char>(name[i]));
  if (fourDigits) {
    const int32_t hours = (name[at] - '0') * 10 + (name[at + 1] - '0');
    const int32_t minutes = (name[at + 2] - '0') * 10 + (name[at + 3] - '0');
    // "0930" gives slot 570. If the next stills are at 09:34, the search moves on to slot 574,
    // looks for the name in that minute and otherwise takes the first still after it. Digits such
    // as "9999" give 6039, past the day's end, and find nothing.
    int32_t slot = hours * 60 + minutes;
    while (slot < MinutesPerDay && !m_minuteIndex[slot]) ++slot;
    for (ImageNode* node = slot < MinutesPerDay ? m_minuteIndex[slot] : nullptr; node; node = node->next) {
      if (node->fileName == name || node->minute > slot) {
        found = node;
        break;
      }
    }
  }
  if (!found) {
    if (m_events) m_events->MarkerChanged(id, "");
    return;
  }
  marker = found;
  View().RepaintTimeline();
  if (m_events) m_events->MarkerChanged(id, RelativeName(found));
}

std::string PlaybackCore::GetMarkerName(int32_t which) const {
  const ImageNode* marker = which == 0 ? m_startMarker : which == 1 ? m_stopMarker : nullptr;
  // Gives the bare file name, unlike MarkerChanged, which carries the result of RelativeName.
  return marker ? marker->fileName : std::string();
}

// The two outputs are written only when the result is true, so callers must not read them after
// false.
bool PlaybackCore::MarkersInDayOrder(ImageNode*& first, ImageNode*& last) const {
  if (!m_startMarker || !m_stopMarker) return false;
  // Markers set by name are not put in order; the range runs from the earlier to the later.
  const bool inOrder = Reaches(m_startMarker, m_stopMarker);
  first = inOrder ? m_startMarker : m_stopMarker;
  last = inOrder ? m_stopMarker : m_startMarker;
  return true;
}

int16_t PlaybackCore::PrepareForAVI() {
  ImageNode* first;
  ImageNode* last;
  if (!MarkersInDayOrder(first, last)) return 1;
  m_aviNext = first;
  // NextAVIImage stops once the still last handed out is the end of the range. Starting one still
  // before the range, or at null when there is none, keeps that test from firing too early.
  m_aviLast = first->prev;
  m_aviEnd = last;
  return 0;
}

int32_t PlaybackCore::TotalAVIFrames() {
  ImageNode* first;
  ImageNode* last;
  if (!MarkersInDayOrder(first, last)) return 0;
  // Counting also sets the export back to the first still but leaves m_aviLast alone, so
  // PrepareForAVI is still needed before a new walk.
  m_aviNext = first;
  m_aviEnd = last;
  if (first == last) return 0;
  int32_t steps = 0;
  for (const ImageNode* node = first; node != last && node->next; node = node->next) ++steps;
  // The loop counts the links between stills, one fewer than the stills: three stills give two
  // steps.
  return steps + 1;
}

std::string PlaybackCore::NextAVIImage() {
  // For a range of A and B, the calls return A, then B, then "". Clearing m_aviNext keeps later
  // calls empty until the range is set up again.
  if (!m_aviNext || m_aviLast == m_aviEnd) {
    m_aviNext = nullptr;
    return {};
  }
  std::string name = RelativeName(m_aviNext);
  m_aviLast = m_aviNext;
  m_aviNext = m_aviNext->next;
  return name;
}

}  // namespace vorlane
