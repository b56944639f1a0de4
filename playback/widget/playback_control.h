// The playback control: one feed's recorded history in a widget. It owns the playback core and the
// player dialog that fills it, publishes the control's properties and methods, and raises its
// events as Qt signals, synchronously on the UI thread.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/time/clock.h"

namespace vorlane {

class CalendarChooser;
class IndexRebuild;
class PlaybackCore;
class PlayerDialog;
class ControlEvents;
class ControlRebuildSink;

class PlaybackControl : public QWidget {
  Q_OBJECT

 public:
  explicit PlaybackControl(QWidget* parent = nullptr, const Clock& clock = SystemClock::Instance(),
                           const QLocale& locale = QLocale::system());
  ~PlaybackControl() override;

  // ---- Properties kept in the control
  QString HistoryDir() const { return m_historyDir; }
  void SetHistoryDir(const QString& path);
  bool Looping() const { return m_looping; }
  void SetLooping(bool on);
  // Passes of the last load.
  int32_t Images() const { return m_images; }
  void SetImages(int32_t images) { m_images = images; }
  bool BastielStyle() const { return m_bastielStyle; }
  void SetBastielStyle(bool on);
  bool UseFilename() const { return m_useFilename; }
  void SetUseFilename(bool on);
  bool UpdateOnSeek() const { return m_updateOnSeek; }
  void SetUpdateOnSeek(bool on);
  // 1440 bytes, one a minute: 48 + 207 x stills / the busiest minute's stills.
  QByteArray TimeLine() const { return m_timeLine; }
  void SetTimeLine(const QByteArray& timeLine) { m_timeLine = timeLine; }
  bool AVIControlsVisible() const { return m_aviControlsVisible; }
  void SetAVIControlsVisible(bool on);
  QString BrowsePath() const { return m_browsePath; }
  void SetBrowsePath(const QString& path);

  // ---- Properties read through
  bool IsPlaying() const;
  // Minute of the current still; 0 when there is none. Writing goes to that minute, searching forward.
  int16_t Time() const;
  void SetTime(int16_t minute);
  // The shown day number (1 = 1 January 1970); writing -1 selects today. Writing loads nothing.
  int32_t Date() const;
  void SetDate(int32_t dayNumber);
  int16_t LoopImages() const;
  void SetLoopImages(int16_t count);
  int16_t Speed() const;
  void SetSpeed(int16_t speed);
  QString NextAVIImage();
  int32_t TotalAVIFrames();
  QString StartMarkerTime() const;
  void SetStartMarkerTime(const QString& name);
  QString StopMarkerTime() const;
  void SetStopMarkerTime(const QString& name);
  bool Browse() const;
  void SetBrowse(bool on);
  int32_t FrameIndex() const;

  // ---- Methods
  void Play();
  void Stop();
  QString GetOtherFrame(int32_t imageNumber) const;
  void GotoFrame(int32_t frameNumber);
  void Reload();
  // date: day number; time: milliseconds since midnight.
  void AddImage(int32_t date, int32_t time, const QString& imageFilename);
  void SeekFrame(int32_t frame, int16_t op);
  void StartImageLoad();
  bool ImageLoadPass();
  void FinishImageLoad();
  void Clear();
  // 0 ready, 1 a marker is missing.
  int16_t PrepareForAVI();
  void SetStartMarker();
  void SetStopMarker();
  // 0 the current still, 1 the shown day, 2 every day.
  void KillImage(int16_t flags);
  void GotoFirstLoopImage();
  // Makes sure every feed under historyRoot has an index for the day tDate ("YYYYMMDD"). True when
  // there is nothing to rebuild (RebuildDone already raised); false when a rebuild started, or
  // when one is running already (its RebuildDone still comes).
  bool CheckIndexStructure(const QString& historyRoot, const QString& tDate);

  // ---- For the host and tests
  PlayerDialog& Dialog() { return *m_dialog; }
  PlaybackCore& Core() { return *m_core; }
  void SetCalendarChooser(CalendarChooser* chooser);

 signals:
  void UpdateImage(const QString& imageFilename);
  void LoadingSequence(int16_t state);
  void OnError(int16_t errorEvent);
  void OnPlay();
  void OnStop();
  void MarkerChanged(int16_t markerId, const QString& markerName);
  void DeletionSequence();
  void LoopChanged();
  void RebuildDone();
  void RebuildNotify(const QString& logEntry);

 private:
  friend class ControlEvents;
  friend class ControlRebuildSink;
  // The pass count and the timeline of the load that just ended.
  void TakeLoadResults();
  void TakeTimeLine();

  QString m_historyDir;
  bool m_looping = false;
  int32_t m_images = 0;
  bool m_bastielStyle = false;
  bool m_useFilename = false;
  bool m_updateOnSeek = false;
  QByteArray m_timeLine;
  std::string m_coreTimeLine;  // the core's timeline when it was last taken
  bool m_aviControlsVisible = false;
  QString m_browsePath;

  const Clock& m_clock;
  std::unique_ptr<PlaybackCore> m_core;
  std::unique_ptr<ControlEvents> m_events;
  PlayerDialog* m_dialog = nullptr;
  std::unique_ptr<ControlRebuildSink> m_rebuildSink;
  std::unique_ptr<IndexRebuild> m_rebuild;
};

}  // namespace vorlane
