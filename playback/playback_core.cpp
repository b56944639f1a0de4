// Construction, settings, read-throughs and the walking helpers shared by the engine's operations.
#include "playback/playback_core.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "playback/day_date.h"
#include "playback/history_format.h"

namespace vorlane {
namespace {

// Sets up the core and holds the settings, local date and list walks that its other operations
// build on. The constructor chains the loop list's fixed slots; StepLater and StepEarlier move
// along prev/next links but refuse invalid nodes, and Walk repeats them. Today's day number is
// cached by clock second and date key, so it is recomputed only when the date changes.
// FireUpdateImage turns a node into a relative name for the host. localtime_r fills the caller's
// struct, so cores on separate threads share no result buffer.
std::tm LocalDate(const Clock& clock) {
  const std::time_t now = std::chrono::system_clock::to_time_t(clock.Now());
  std::tm fields{};
  localtime_r(&now, &fields);
  return fields;
}

}  // namespace

PlaybackCore::PlaybackCore(const Clock& clock, PlaybackEvents* events, PlaybackView* view, TimerPort* timer)
    : m_clock(clock), m_events(events), m_view(view), m_timer(timer) {
  // Slot 0 is the oldest end and slot 29 the newest, with null beyond both. The links point into
  // this object's own array, so they would be wrong in a copy of the core.
  for (int32_t i = 0; i < LoopListSize; ++i) {
    m_loopList[i].prev = i > 0 ? &m_loopList[i - 1] : nullptr;
    m_loopList[i].next = i + 1 < LoopListSize ? &m_loopList[i + 1] : nullptr;
  }
  m_loopOldest = &m_loopList.front();
  m_loopNewest = &m_loopList.back();
}

PlaybackCore::~PlaybackCore() { CloseLoadSource(); }

void PlaybackCore::SetView(PlaybackView* view) { m_view = view; }

void PlaybackCore::SetTimer(TimerPort* timer) { m_timer = timer; }

void PlaybackCore::RefreshToday() {
  const std::time_t second = std::chrono::system_clock::to_time_t(m_clock.Now());
  m_todaySecond = second;
  std::tm now{};
  localtime_r(&second, &now);
  const int32_t year = now.tm_year + 1900;
  // Month and day each stay below 256, so no two dates share a key: 1 June 2024 gives 2024 * 65536
  // + 6 * 256 + 1 = 132646401.
  const int32_t key = year * 65536 + (now.tm_mon + 1) * 256 + now.tm_mday;
  if (key == m_todayKey) return;
  DayDate date;
  date.year = year;
  date.month = now.tm_mon + 1;
  date.day = now.tm_mday;
  date.ToDayNumber();
  m_today = date.dayNumber;
  m_todayKey = key;
}

void PlaybackCore::RefreshTodayOncePerSecond() {
  // The local date moves only with the clock's second (AddImage runs for every still of a load).
  if (std::chrono::system_clock::to_time_t(m_clock.Now()) != m_todaySecond) RefreshToday();
}

void PlaybackCore::SetDate(int32_t dayNumber) {
  // SetDateText can call back into the core while the date is half set; with this flag up,
  // PlayStep does nothing.
  m_dateBusy = true;
  DayDate date;
  if (dayNumber == -1) {
    const std::tm now = LocalDate(m_clock);
    date.year = now.tm_year + 1900;
    date.month = now.tm_mon + 1;
    date.day = now.tm_mday;
    date.ToDayNumber();
  } else {
    date.dayNumber = dayNumber;
    date.FromDayNumber();
  }
  m_day = date.day;
  m_month = date.month;
  m_year = date.year;
  char text[48];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", m_day, m_month, m_year);
  View().SetDateText(text);
  m_date = date.dayNumber;
  m_dateBusy = false;
}

void PlaybackCore::SetHistoryDir(const std::string& path) {
  m_historyDir = path;
  // The empty test must come first, because back() on an empty string is undefined. "/data"
  // becomes "/data/", so names can be appended directly.
  if (m_historyDir.empty() || m_historyDir.back() != '/') m_historyDir += '/';
}

void PlaybackCore::SetBrowse(bool on) {
  m_browse = on;
  // Browse mode and looping exclude each other here. Leaving browse mode enables the items again
  // but does not turn looping back on.
  if (m_looping && on) {
    SetLooping(false);
    if (m_events) m_events->LoopChanged();
  }
  for (DialogItem item : {DialogItem::LoopMode, DialogItem::Calendar, DialogItem::DateText, DialogItem::DateLabel}) {
    View().EnableItem(item, !m_browse);
  }
}

void PlaybackCore::SetAVIControlsVisible(bool on) {
  m_aviControlsVisible = on;
  View().ShowMarkerButtons(on);
}

int32_t PlaybackCore::Time() const { return m_current ? m_current->minute : 0; }

int32_t PlaybackCore::MarkerMinute(int32_t which) const {
  const ImageNode* marker = which == 0 ? m_startMarker : which == 1 ? m_stopMarker : nullptr;
  return marker ? marker->minute : -1;
}

DayDate PlaybackCore::ShownDate() const {
  DayDate date;
  date.day = m_day;
  date.month = m_month;
  date.year = m_year;
  date.dayNumber = m_date;
  return date;
}

// Walks the day list from its start, so the cost grows with the position. A current still that is
// not in that list, such as a loop entry, also gives 0.
int32_t PlaybackCore::FrameIndex() const {
  int32_t index = 0;
  for (const ImageNode* node = m_first; node; node = node->next, ++index) {
    if (node == m_current) return index;
  }
  return 0;
}

std::vector<std::string> PlaybackCore::DayStillNames() const {
  std::vector<std::string> names;
  names.reserve(m_nodes.size());
  // Follows the links rather than m_nodes, because a still added late can belong earlier in the
  // day.
  for (const ImageNode* node = m_first; node; node = node->next) names.push_back(RelativeName(node));
  return names;
}

int32_t PlaybackCore::DayNumberOf(const ImageNode& node) {
  DayDate date;
  date.year = node.year;
  date.month = node.month;
  date.day = node.day;
  date.ToDayNumber();
  return date.dayNumber;
}

std::string PlaybackCore::RelativeName(const ImageNode* node) const {
  if (!node) return {};
  if (m_browse) return node->fileName;
  return RelativeStillName(node->year, node->month, node->day, node->fileName, m_bastielStyle);
}

void PlaybackCore::FireUpdateImage(const ImageNode* node) {
  // The name is a separate string, so it stays usable even if the handler clears the day list and
  // the node with it.
  const std::string name = node && node->valid ? RelativeName(node) : std::string();
  if (m_events) m_events->UpdateImage(name);
}

ImageNode* PlaybackCore::StepLater(ImageNode* node) {
  // Loop slots are linked whether or not they hold a valid still, so a non-null link alone does
  // not mean there is something to step to.
  return node && node->next && node->next->valid ? node->next : nullptr;
}

ImageNode* PlaybackCore::StepEarlier(ImageNode* node) {
  return node && node->prev && node->prev->valid ? node->prev : nullptr;
}

// Positive counts go later, negative ones earlier. Running out of stills gives the last one
// reached, not null: a count of -4 with two valid earlier stills moves back two.
ImageNode* PlaybackCore::Walk(ImageNode* node, int64_t count) {
  // A step towards a missing or invalid entry is not taken, and no later step would be either.
  for (; node && count > 0; --count) {
    ImageNode* later = StepLater(node);
    if (!later) break;
    node = later;
  }
  for (; node && count < 0; ++count) {
    ImageNode* earlier = StepEarlier(node);
    if (!earlier) break;
    node = earlier;
  }
  return node;
}

// Tells whether to is from itself or comes after it, which gives the order of two nodes in one
// list. A null on either side gives false.
bool PlaybackCore::Reaches(const ImageNode* from, const ImageNode* to) {
  for (const ImageNode* node = from; node; node = node->next) {
    if (node == to) return true;
  }
  return false;
}

}  // namespace vorlane
