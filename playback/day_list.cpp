// The day list in time order, the minute index over it, the per-minute counts and the timeline.
#include <algorithm>

#include "playback/playback_core.h"

namespace vorlane {

void PlaybackCore::ClearDayList() {
  // The other mode's position may lie in the loop list's own array, which survives this call; a
  // position anywhere else is reset before the nodes go.
  const bool otherInLoopList =
      m_otherModePosition >= m_loopList.data() && m_otherModePosition < m_loopList.data() + LoopListSize;
  m_first = m_last = m_lastInserted = m_current = nullptr;
  m_minuteIndex.fill(nullptr);
  m_startMarker = m_stopMarker = nullptr;
  m_aviNext = m_aviLast = m_aviEnd = nullptr;
  if (!otherInLoopList) m_otherModePosition = nullptr;
  m_nodes.clear();
}

// Links and the minute index hold raw pointers to nodes, so adding to m_nodes must not move
// existing ones.
ImageNode* PlaybackCore::NewNode() { return &m_nodes.emplace_back(); }

// The node must arrive with null links, since appending leaves next unset and prepending leaves
// prev unset.
void PlaybackCore::InsertNode(ImageNode* node) {
  const int64_t key = node->Key();
  if (!m_first) {
    m_first = m_last = node;
  } else if (key >= m_last->Key()) {
    // An equal key also lands here, so stills of the same time keep their order of arrival.
    node->prev = m_last;
    m_last->next = node;
    m_last = node;
  } else {
    ImageNode* before = m_last;
    while (before && before->Key() > key) before = before->prev;
    // The last node's key is greater than this one, so before is never the last node and
    // before->next is not null.
    if (before) {
      node->prev = before;
      node->next = before->next;
      before->next->prev = node;
      before->next = node;
    } else {
      node->next = m_first;
      m_first->prev = node;
      m_first = node;
    }
  }
  m_lastInserted = node;
  ImageNode*& slot = m_minuteIndex[node->minute];
  // The slot keeps the earliest still of its minute; on a tie the first to arrive stays.
  if (!slot || slot->msInMinute > node->msInMinute) slot = node;
}

void PlaybackCore::AddImage(std::string fileName, int32_t year, int32_t month, int32_t day, int32_t minute,
                            int32_t msInMinute) {
  ImageNode still;
  still.fileName = std::move(fileName);
  still.year = year;
  still.month = static_cast<uint8_t>(month);
  still.day = static_cast<uint8_t>(day);
  // The minute later indexes fixed arrays, so values outside the day are pulled to its first or
  // last minute.
  still.minute = std::clamp(minute, 0, MinutesPerDay - 1);
  still.msInMinute = std::clamp(msInMinute, 0, 59999);
  still.valid = true;
  RefreshTodayOncePerSecond();
  const bool intoDayList = m_loading || m_today == m_date;
  // Outside loop mode an unset position takes the newest still from before this insertion; with an
  // empty list it stays null.
  if (!m_looping && !m_current) m_current = m_last;
  if (intoDayList) {
    ImageNode* node = NewNode();
    // While a day loads nothing runs before the loop list looks at the still, which takes only
    // today's: another day's still moves into the list.
    if (m_loading && StillDayNumber(still) != m_today) {
      *node = std::move(still);
    } else {
      *node = still;
    }
    InsertNode(node);
  }
  // Every sixteenth still added outside a load redraws the timeline; stills added during a load
  // are not counted.
  if (!m_loading && ++m_addCount > 15) {
    m_addCount = 0;
    RebuildTimeLine();
    View().RepaintDialog();
  }
  FeedLoopList(still);
}

int32_t PlaybackCore::StillDayNumber(const ImageNode& still) {
  // A load dates every still with the shown day: the day number is worked out once.
  const int64_t key = int64_t{still.year} * 65536 + still.month * 256 + still.day;
  // Month and day each fit in a byte, so distinct dates give distinct keys: 2024-03-05 packs to
  // 132645637.
  if (key != m_stillDayKey) {
    m_stillDayNumber = DayNumberOf(still);
    m_stillDayKey = key;
  }
  return m_stillDayNumber;
}

void PlaybackCore::FeedLoopList(const ImageNode& still) {
  if (StillDayNumber(still) != m_today) return;
  // The oldest entry becomes the newest.
  ImageNode* entry = m_loopOldest;
  // The next entry must be read before the copy below overwrites the links. At least two linked
  // entries are needed, as the second becomes the oldest.
  m_loopOldest = entry->next;
  m_loopOldest->prev = nullptr;
  *entry = still;
  entry->next = nullptr;
  entry->prev = m_loopNewest;
  m_loopNewest->next = entry;
  m_loopNewest = entry;
}

void PlaybackCore::ClearCounts() {
  m_minuteCounts.fill(0);
  m_timeLineCounts.fill(0);
  m_minuteCountsMax = 0;
  // Starting at 1 keeps BuildTimeLine from dividing by zero on an empty day.
  m_timeLineMax = 1;
}

void PlaybackCore::CountMinute(int32_t minute) {
  m_minuteCountsMax = std::max(m_minuteCountsMax, ++m_minuteCounts[minute]);
  m_timeLineMax = std::max(m_timeLineMax, ++m_timeLineCounts[minute]);
}

void PlaybackCore::BuildTimeLine() {
  m_timeLine.assign(MinutesPerDay, '0');
  for (int32_t m = 0; m < MinutesPerDay; ++m) {
    // Scales counts to byte values 48 to 255: 3 with a maximum of 6 gives 48 + 103 = 151.
    m_timeLine[m] = static_cast<char>(48 + int64_t{207} * m_timeLineCounts[m] / m_timeLineMax);
  }
}

void PlaybackCore::RebuildTimeLine() {
  ClearCounts();
  m_filesRead = 0;
  for (const ImageNode* node = m_first; node; node = node->next) CountMinute(node->minute);
  BuildTimeLine();
}

}  // namespace vorlane
