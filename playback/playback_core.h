// The playback core: one feed's day of stills in memory (day list, minute index, per-minute counts
// and the timeline string), the incremental day load with its "index.dat", and the play engine that
// moves the current still over the day or over the loop of today's newest stills.
//
// The core has no window. Its host supplies PlaybackEvents, PlaybackView and TimerPort (each may be
// left out) and a clock for the local date. It is single-threaded: one core per thread, and every
// call and event on that thread. Events are fired synchronously; handlers may call back in.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/time/clock.h"
#include "platform/files/unique_fd.h"
#include "playback/day_date.h"
#include "playback/day_scan.h"
#include "playback/history_format.h"
#include "playback/image_node.h"
#include "playback/index_reader.h"
#include "playback/playback_seams.h"

namespace vorlane {

inline constexpr int32_t MinutesPerDay = 1440;
inline constexpr int32_t LoopListSize = 30;

class PlaybackCore {
 public:
  explicit PlaybackCore(const Clock& clock, PlaybackEvents* events = nullptr, PlaybackView* view = nullptr,
                        TimerPort* timer = nullptr);
  ~PlaybackCore();
  PlaybackCore(const PlaybackCore&) = delete;
  PlaybackCore& operator=(const PlaybackCore&) = delete;

  // Seams may be attached after construction (null: none).
  void SetEvents(PlaybackEvents* events) { m_events = events; }
  void SetView(PlaybackView* view);
  void SetTimer(TimerPort* timer);

  // ---- Day list and loads
  void ClearDayList();
  // Inserts a still by time; minute is clamped to 0..1439 and msInMinute to 0..59999.
  void AddImage(std::string fileName, int32_t year, int32_t month, int32_t day, int32_t minute,
                int32_t msInMinute);
  void Reload();
  void StartImageLoad();
  // Reads one still; true while more remain.
  bool ImageLoadPass();
  void FinishImageLoad();
  void RebuildTimeLine();
  // A quiet load fires no event, touches no control and builds no timeline; Reload clears it.
  void SetQuietLoad(bool quiet) { m_quietLoad = quiet; }

  // ---- Playing
  void Play();
  void Stop();
  // One play step: the timer's tick.
  void PlayStep();
  void PlayForwardsCommand();
  void PlayBackwardsCommand();
  // Speed index 0 (fastest, 100 ms) .. 7 (slowest, 2000 ms); other values are clamped.
  void SetSpeed(int32_t speed);

  // ---- Seeking
  // direction 1 searches later minutes first, anything else earlier ones. The minute settled on,
  // or -1 when the day has no still.
  int32_t GoToMinute(int32_t minute, int32_t direction);
  void JumpToMinute(int32_t minute);
  // Trackbar codes: 0/1 line, 2/3 page, 4 thumb position, 5 thumb track, 8 end of move.
  void ScrollTimeSlider(int32_t code, int32_t position);
  void ShowTime(int32_t minute);
  // op 0 counts from the earliest still, any other value from the latest.
  void SeekFrame(int32_t frame, int16_t op);
  void ShowFirstStill();
  void ShowLastStill();
  void GotoFrame(int32_t count);
  // The relative name of the still count steps from the current one; "" when there is none.
  std::string GetOtherFrame(int32_t count) const;

  // ---- Loop mode
  void SetLooping(bool on);
  void SetLoopImages(int32_t count);
  void GotoFirstLoopImage();

  // ---- Markers and the AVI range
  void SetMarker(int32_t which);
  void SetMarkerByName(int32_t which, const std::string& name);
  std::string GetMarkerName(int32_t which) const;
  int16_t PrepareForAVI();
  int32_t TotalAVIFrames();
  std::string NextAVIImage();

  // ---- Deletion: 0 the current still, 1 the shown day, 2 every day.
  void KillImage(int16_t flags);

  // ---- Settings
  void SetBrowse(bool on);
  void SetBrowsePath(const std::string& path) { m_browsePath = path; }
  void SetAVIControlsVisible(bool on);
  // -1 selects today. Nothing is loaded.
  void SetDate(int32_t dayNumber);
  void SetHistoryDir(const std::string& path);
  void SetBastielStyle(bool on) { m_bastielStyle = on; }
  void SetUseFilename(bool on) { m_useFilename = on; }
  void SetUpdateOnSeek(bool on) { m_updateOnSeek = on; }

  // Raised while the host asks the user for a day: the play step then does nothing.
  void SetDateBusy(bool busy) { m_dateBusy = busy; }

  // ---- Read-throughs
  bool IsPlaying() const { return m_playing; }
  // A load is open (between StartImageLoad and FinishImageLoad).
  bool Loading() const { return m_loading; }
  // Minute of the start (0) or stop (1) marker's still; -1 when that marker is unset.
  int32_t MarkerMinute(int32_t which) const;
  // The shown day: day, month, year and day number as SetDate left them.
  DayDate ShownDate() const;
  bool BastielStyle() const { return m_bastielStyle; }
  int32_t Time() const;
  int16_t Speed() const { return m_speed; }
  int32_t LoopImages() const { return m_loopImages; }
  bool Looping() const { return m_looping; }
  bool Browse() const { return m_browse; }
  int32_t Date() const { return m_date; }
  int32_t Images() const { return m_images; }
  // 1440 bytes, one per minute: 48 + 207 x stills / busiest minute's stills. Read as unsigned char.
  const std::string& TimeLine() const { return m_timeLine; }
  // Position of the current still in the day list (0 for the first, and when there is none).
  int32_t FrameIndex() const;
  const std::string& HistoryDir() const { return m_historyDir; }
  const std::array<int32_t, MinutesPerDay>& MinuteCounts() const { return m_minuteCounts; }
  // The relative names of the day list, earliest first.
  std::vector<std::string> DayStillNames() const;

 private:
  // Day list and loads
  ImageNode* NewNode();
  void InsertNode(ImageNode* node);
  void FeedLoopList(const ImageNode& still);
  void RefreshToday();
  void RefreshTodayOncePerSecond();
  int32_t StillDayNumber(const ImageNode& still);
  void ClearCounts();
  void CountMinute(int32_t minute);
  void BuildTimeLine();
  void CloseLoadSource();
  void SetLoadItemsEnabled(bool on);
  struct LoadedStill {
    std::string name;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t suffix = 0;
  };
  bool ReadIndexStill(LoadedStill& still);
  void ReadScannedStill(LoadedStill& still);
  StillTime ScannedStillTime(size_t index) const;
  void StartDayIndexWrite();
  std::string DayFolder() const;
  bool ShownDayIsToday() const { return m_today == m_date; }

  // Engine helpers
  void PlayCommand(int32_t direction);
  std::string RelativeName(const ImageNode* node) const;
  void FireUpdateImage(const ImageNode* node);
  static ImageNode* StepLater(ImageNode* node);
  static ImageNode* StepEarlier(ImageNode* node);
  static ImageNode* Walk(ImageNode* node, int64_t count);
  std::vector<ImageNode*> NewestLoopEntries() const;
  static bool Reaches(const ImageNode* from, const ImageNode* to);
  bool MarkersInDayOrder(ImageNode*& first, ImageNode*& last) const;
  static int32_t DayNumberOf(const ImageNode& node);
  bool HistoryDirSafeToEmpty() const;
  int32_t EmptyDayFolder(const std::string& folder, int32_t deleted);
  void CountDeletion(int32_t& deleted);

  PlaybackView& View() { return m_view ? *m_view : m_defaultView; }
  TimerPort& Timer() { return m_timer ? *m_timer : m_defaultTimer; }

  // Seams
  const Clock& m_clock;
  PlaybackEvents* m_events;
  PlaybackView* m_view;
  TimerPort* m_timer;
  PlaybackView m_defaultView;
  TimerPort m_defaultTimer;

  // Day list
  std::deque<ImageNode> m_nodes;  // owns the day list's nodes; addresses stay put
  ImageNode* m_first = nullptr;
  ImageNode* m_last = nullptr;
  ImageNode* m_lastInserted = nullptr;
  ImageNode* m_current = nullptr;
  std::array<ImageNode*, MinutesPerDay> m_minuteIndex{};
  std::array<int32_t, MinutesPerDay> m_minuteCounts{};
  int32_t m_minuteCountsMax = 0;
  std::array<int32_t, MinutesPerDay> m_timeLineCounts{};
  int32_t m_timeLineMax = 1;
  std::string m_timeLine;
  int32_t m_images = 0;

  // Shown day and folders
  int32_t m_day = 1;
  int32_t m_month = 1;
  int32_t m_year = 1970;
  int32_t m_date = 1;
  std::string m_historyDir;
  std::string m_browsePath;
  bool m_bastielStyle = false;
  bool m_useFilename = true;

  // Load state
  bool m_loading = false;
  bool m_quietLoad = false;
  int32_t m_filesRead = 0;
  UniqueFd m_indexIn;
  std::unique_ptr<IndexReader> m_indexReader;
  StillScan m_scan;  // the folder scan, in name order
  size_t m_scanPos = 0;
  bool m_scanOpen = false;
  bool m_scanInBrowse = false;
  std::unique_ptr<DayIndexWrite> m_indexOut;  // a new index.dat, renamed into place when the scan ends
  bool m_resumePlay = false;
  int32_t m_today = 0;
  int32_t m_todayKey = -1;
  int64_t m_todaySecond = -1;  // the clock's second m_today was last checked at
  int64_t m_stillDayKey = -1;  // the date of the last still AddImage dated, and its day number
  int32_t m_stillDayNumber = 0;
  int32_t m_addCount = 0;

  // Engine state
  bool m_playing = false;
  int32_t m_direction = 1;
  int32_t m_stepInterval = 200;
  int16_t m_speed = 3;
  bool m_inStep = false;
  bool m_endReached = false;
  bool m_inStopSync = false;
  bool m_inLoopSwitch = false;
  bool m_looping = false;
  int32_t m_loopImages = 5;
  std::array<ImageNode, LoopListSize> m_loopList;
  ImageNode* m_loopOldest = nullptr;
  ImageNode* m_loopNewest = nullptr;
  int32_t m_loopPosition = 0;
  ImageNode* m_otherModePosition = nullptr;
  bool m_updateOnSeek = false;
  int32_t m_sliderMinute = 0;
  int32_t m_seekDirection = 1;
  bool m_sliderTracking = false;
  ImageNode* m_startMarker = nullptr;
  ImageNode* m_stopMarker = nullptr;
  ImageNode* m_aviNext = nullptr;
  ImageNode* m_aviLast = nullptr;
  ImageNode* m_aviEnd = nullptr;  // the later marker of the range being handed out
  bool m_browse = false;
  bool m_aviControlsVisible = false;
  bool m_dateBusy = false;
};

}  // namespace vorlane
