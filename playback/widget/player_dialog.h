// The player dialog: the window of the playback control. It shows the motion timeline with its
// hour labels and time slider, the play and navigation buttons, the date with its calendar button,
// the speed slider, the time edits with "Go To", the marker buttons and, in loop mode, the loop
// length. It is the core's view and its play timer.
#pragma once

#include <QLocale>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>

#include "playback/playback_seams.h"
#include "playback/widget/calendar_chooser.h"
#include "playback/widget/player_texts.h"
#include "playback/widget/timeline_geometry.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolButton;

namespace vorlane {

class Clock;
class PlaybackCore;
class TimelineRow;
class TimelineWidget;

class PlayerDialog : public QWidget, public PlaybackView, public TimerPort {
  Q_OBJECT

 public:
  // Attaches itself to the core as its view and play timer and lays out normal mode.
  PlayerDialog(PlaybackCore& core, const Clock& clock, const QLocale& locale, QWidget* parent = nullptr);
  ~PlayerDialog() override;

  // The chooser the calendar button asks; null restores the pop-up.
  void SetCalendarChooser(CalendarChooser* chooser);
  bool AsianLayout() const { return m_asianLayout; }
  const PlayerTexts& Texts() const { return m_texts; }
  // The item the keyboard works on: -1 none, 0 time slider (loop edit in loop mode), 1 speed
  // slider, 3 step back, 4 step forwards, 5 calendar button.
  int FocusItem() const;

  // ---- PlaybackView
  void ShowTimeEdits(const std::string& hour, const std::string& minute) override;
  void SetTimeSlider(int32_t minute) override;
  int32_t TimeSliderPosition() const override;
  void SetPlayButtons(bool forwardsPressed, bool backwardsPressed) override;
  void SetSpeedSlider(int32_t position) override;
  void EnableItem(DialogItem item, bool enabled) override;
  void EnableControls(bool enabled) override;
  void SetLoopLayout(bool looping) override;
  void ShowMarkerButtons(bool visible) override;
  void ShowLoopImages(int32_t count) override;
  void SetDateText(const std::string& text) override;
  void RepaintDialog() override;
  void RepaintTimeline() override;
  void RepaintSpeedControls() override;

  // ---- TimerPort: the play timer
  void Start(int32_t intervalMs) override;
  void Stop() override;

  // ---- Actions of the controls
  void OpenCalendar();
  // The arrow-key repeat timer's tick.
  void RepeatArrow();
  // A speed slider action by its trackbar code.
  void ScrollSpeedSlider(int32_t code, int32_t position);

  // ---- Parts, for the control and its tests
  QSlider* TimeSlider() const { return m_timeSlider; }
  QSlider* SpeedSlider() const { return m_speedSlider; }
  QSpinBox* LoopEdit() const { return m_loopEdit; }
  QLabel* DateText() const { return m_dateText; }
  TimelineWidget* Timeline() const;
  QWidget* Item(int id) const;
  QTimer& PlayTimer() { return m_playTimer; }
  QTimer& ArrowRepeatTimer() { return m_arrowTimer; }

 signals:
  // The loop button was clicked: the control flips its Looping value.
  void LoopButtonClicked();
  // The dialog loaded a day itself (calendar or refresh).
  void DayReloaded();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildLayout();
  void ConnectControls();
  void ReloadDay();
  bool TimeSliderKey(QEvent* event);
  bool SpeedSliderKey(QEvent* event);

  PlaybackCore& m_core;
  const Clock& m_clock;
  QLocale m_locale;
  PlayerTexts m_texts;
  bool m_asianLayout = false;
  DialogUnits m_units;
  CalendarChooser* m_chooser = nullptr;
  std::unique_ptr<CalendarChooser> m_popupChooser;
  bool m_looping = false;
  bool m_aviControlsVisible = false;
  int32_t m_speedSliderPos = 3;
  int32_t m_arrowRepeat = 0;
  QTimer m_playTimer;
  QTimer m_arrowTimer;

  TimelineRow* m_timelineRow = nullptr;
  QSlider* m_timeSlider = nullptr;
  QSlider* m_speedSlider = nullptr;
  QSpinBox* m_loopEdit = nullptr;
  QLabel* m_dateText = nullptr;
  QLineEdit* m_hourEdit = nullptr;
  QLineEdit* m_minuteEdit = nullptr;
  std::map<int, QWidget*> m_items;  // every control by its dialog id
};

}  // namespace vorlane
