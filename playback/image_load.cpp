// Loading the shown day: from its "index.dat", or by scanning the day folder (writing the index
// the scan yields when it is safe to), or in browse mode from the browse folder.
#include <fcntl.h>

#include <algorithm>
#include <ctime>

#include "playback/history_format.h"
#include "playback/playback_core.h"

namespace vorlane {
namespace {

constexpr DialogItem kLoadItems[] = {
    DialogItem::Calendar,    DialogItem::StepForwards, DialogItem::StepBack, DialogItem::StartMarker,
    DialogItem::StopMarker,  DialogItem::SpeedSlider,  DialogItem::GoTo,     DialogItem::TimeSlider,
    DialogItem::LoopMode,
};

}  // namespace

std::string PlaybackCore::DayFolder() const {
  // The two parts are joined without a separator, so m_historyDir has to end with one.
  return m_historyDir + DayFolderName(m_year, m_month, m_day, m_bastielStyle);
}

void PlaybackCore::SetLoadItemsEnabled(bool on) {
  for (DialogItem item : kLoadItems) {
    const bool browseKeepsOff = m_browse && (item == DialogItem::Calendar || item == DialogItem::LoopMode);
    View().EnableItem(item, on && !browseKeepsOff);
  }
  View().EnableControls(on);
}

// The reader is dropped before the descriptor it reads from. The pending index goes too, so
// FinishImageLoad has to commit it before calling this.
void PlaybackCore::CloseLoadSource() {
  m_indexReader.reset();
  m_indexIn.Reset();
  m_scan = StillScan();
  m_scanPos = 0;
  m_scanOpen = false;
  m_indexOut.reset();
}

void PlaybackCore::StartImageLoad() {
  if (m_loading) CloseLoadSource();
  // These entries point to stills of the day list, so they are cleared along with it; the markers
  // are reset below for the same reason.
  m_minuteIndex.fill(nullptr);
  // Taken before Stop so that FinishImageLoad knows whether to start playing again.
  m_resumePlay = m_playing;
  if (m_playing) Stop();
  ClearDayList();
  m_loading = true;
  if (!m_quietLoad) {
    SetLoadItemsEnabled(false);
    ClearCounts();
  }
  RefreshToday();
  if (ShownDayIsToday()) {
    for (ImageNode& entry : m_loopList) entry.valid = false;
  }
  if (m_browse) {
    // The second argument is true exactly when ScannedStillTime will ask for modification times
    // instead of parsing names.
    m_scan = StillScan(m_browsePath, !m_useFilename);
    m_scanOpen = true;
    m_scanInBrowse = true;
  } else {
    const std::string indexPath = DayFolder() + "/" + std::string(IndexFileName);
    m_indexIn.Reset(::open(indexPath.c_str(), O_RDONLY | O_CLOEXEC));
    // Any failure to open the index leads to a scan. An index that opens but holds no valid record
    // does not: the day then loads without stills.
    if (m_indexIn.Valid()) {
      m_indexReader = std::make_unique<IndexReader>(m_indexIn.Get());
    } else {
      m_scan = StillScan(DayFolder(), !m_useFilename);
      m_scanOpen = true;
      m_scanInBrowse = false;
      // Today's index belongs to the monitoring engine, which appends to it as it saves stills.
      if (!ShownDayIsToday()) StartDayIndexWrite();
    }
  }
  if (!m_quietLoad) {
    m_filesRead = 0;
    if (m_events) m_events->LoadingSequence(0);
  }
  m_startMarker = m_stopMarker = nullptr;
}

bool PlaybackCore::ReadIndexStill(LoadedStill& still) {
  // Records with a field out of range are skipped.
  for (;;) {
    int bytes[IndexRecordSize];
    for (int& byte : bytes) byte = m_indexReader->ReadByte();
    // A byte is kept as an int so that 255 and the end mark -1 stay distinct. A partial last
    // record leaves at least one -1 and ends the load.
    if (std::any_of(std::begin(bytes), std::end(bytes), [](int b) { return b < 0; })) return false;
    const IndexRecord record{static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]),
                             static_cast<uint8_t>(bytes[2]), static_cast<uint8_t>(bytes[3])};
    if (!IsValidRecord(record)) continue;
    still.name = StillFileName(m_year, m_month, m_day, record, m_bastielStyle);
    still.hour = record.hour;
    still.minute = record.minute;
    still.second = record.second;
    still.suffix = record.suffix;
    return true;
  }
}

StillTime PlaybackCore::ScannedStillTime(size_t index) const {
  if (m_useFilename) {
    const std::string_view name = m_scan.Name(index);
    // Browsed names may have either year form, so the length decides: 6 date digits, 6 time
    // digits, the sequence character and ".jpg" make 17, against 19 with a four-digit year.
    return ParseStillTime(name, m_scanInBrowse ? name.size() <= 17 : m_bastielStyle);
  }
  std::tm local{};
  const std::time_t modified = m_scan.Modified(index);
  localtime_r(&modified, &local);
  // A modification time carries no sequence value, so 0 is used. StartDayIndexWrite then accepts
  // only names whose sequence character is "0" and whose time equals the modification time.
  return StillTime{.hour = local.tm_hour, .minute = local.tm_min, .second = local.tm_sec, .suffix = 0};
}

void PlaybackCore::StartDayIndexWrite() {
  // The index is written only when every name comes back from its record: a name that does not
  // would be hidden by the index for good.
  const std::string dayFolderName = DayFolderName(m_year, m_month, m_day, m_bastielStyle);
  Bytes records;
  records.reserve(m_scan.Size() * IndexRecordSize);
  for (size_t i = 0; i < m_scan.Size(); ++i) {
    const StillTime time = ScannedStillTime(i);
    const IndexRecord record{static_cast<uint8_t>(time.hour), static_cast<uint8_t>(time.minute),
                             static_cast<uint8_t>(time.second), static_cast<uint8_t>(time.suffix)};
    // One name that does not match gives up the whole index, and m_indexOut stays empty. The check
    // also catches values changed by the narrowing to one byte, since the name is compared in
    // full.
    if (!NamesRecord(m_scan.Name(i), dayFolderName, record)) return;
    AppendRecord(records, record);
  }
  m_indexOut = std::make_unique<DayIndexWrite>(DayFolder(), records);
}

void PlaybackCore::ReadScannedStill(LoadedStill& still) {
  still.name.assign(m_scan.Name(m_scanPos));
  const StillTime time = ScannedStillTime(m_scanPos);
  still.hour = time.hour;
  still.minute = time.minute;
  still.second = time.second;
  still.suffix = time.suffix;
}

// Loads one still per call, so a caller can stop or do other work between passes. With an index,
// true only means that another read is worth trying, as the end shows on the next call. A scan
// knows its size and returns false together with its last still.
bool PlaybackCore::ImageLoadPass() {
  const bool scanning = m_scanOpen && m_scanPos < m_scan.Size();
  if (!m_indexReader && !scanning) return false;
  ++m_filesRead;
  LoadedStill still;
  bool more;
  if (m_indexReader) {
    if (!ReadIndexStill(still)) return false;
    more = true;
  } else {
    ReadScannedStill(still);
    more = ++m_scanPos < m_scan.Size();
  }
  // Times parsed from names can be out of range: hour 99 would give minute 5940 or more, which
  // becomes 1439 and stays inside the day.
  const int32_t minute = std::clamp(still.hour * 60 + still.minute, 0, MinutesPerDay - 1);
  if (!m_quietLoad) CountMinute(minute);
  // Second 42 with sequence value 11 gives 42011. Sequence values stay below 1000, so they order
  // stills within a second without reaching into the next.
  AddImage(std::move(still.name), m_year, m_month, m_day, minute, still.second * 1000 + still.suffix);
  if (!m_quietLoad && m_filesRead % 250 == 0 && m_events) m_events->LoadingSequence(1);
  return more;
}

void PlaybackCore::FinishImageLoad() {
  m_current = m_first;
  ImageNode* loopEntry = m_loopNewest;
  // Steps back up to m_loopImages stills from the newest, stopping early when the loop list runs
  // out. The result becomes the current still in loop mode and the parked position otherwise.
  for (int32_t i = 0; i < m_loopImages; ++i) {
    ImageNode* older = StepEarlier(loopEntry);
    if (!older) break;
    loopEntry = older;
  }
  m_otherModePosition = loopEntry;
  if (m_looping) {
    m_current = loopEntry;
    m_otherModePosition = m_first;
  }
  // Has to be worked out and acted on before CloseLoadSource, which resets both the scan and the
  // pending index.
  const bool scanRanToEnd = m_scanOpen && m_scanPos >= m_scan.Size();
  if (m_indexOut && scanRanToEnd) m_indexOut->Commit();
  CloseLoadSource();
  m_loading = false;
  if (!m_quietLoad) SetLoadItemsEnabled(true);
  m_images = m_filesRead;
  if (m_quietLoad) return;
  if (m_events) m_events->LoadingSequence(2);
  if (m_resumePlay) Play();
  if (!m_current && m_events) m_events->OnError(2);
  View().RepaintDialog();
  FireUpdateImage(m_current);
  BuildTimeLine();
  // In loop mode the current still stays in the loop list.
  if (!m_looping) GoToMinute(0, 1);
}

void PlaybackCore::Reload() {
  StartImageLoad();
  while (ImageLoadPass()) {
  }
  FinishImageLoad();
  // Quiet loading lasts for one Reload; a caller that runs the passes itself has to clear the flag
  // itself.
  m_quietLoad = false;
}

}  // namespace vorlane
