// What the player's controls, keys and calendar button do.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <cstdlib>

#include "playback/playback_core.h"
#include "playback/widget/calendar_popup.h"
#include "playback/widget/player_dialog.h"
#include "playback/widget/player_item_ids.h"
#include "playback/widget/timeline_widget.h"

namespace vorlane {
namespace {

using namespace player_item;

// An arrow held down steps at 0, 1000, 1250 and 1500 ms and so on; the long first wait keeps a
// short press to one step.
constexpr int kRepeatDelayMs = 1000;
constexpr int kRepeatIntervalMs = 250;

// The trackbar code of a slider action: 0/1 line, 2/3 page, 5 thumb track, 6/7 the ends; -1 none.
int32_t TrackbarCode(int action) {
  // Codes 4 (drag released) and 8 (scroll ended) match no action here; the callers send them
  // themselves.
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      return 0;
    case QAbstractSlider::SliderSingleStepAdd:
      return 1;
    case QAbstractSlider::SliderPageStepSub:
      return 2;
    case QAbstractSlider::SliderPageStepAdd:
      return 3;
    case QAbstractSlider::SliderMove:
      return 5;
    case QAbstractSlider::SliderToMinimum:
      return 6;
    case QAbstractSlider::SliderToMaximum:
      return 7;
    default:
      return -1;
  }
}

// The integer at the start of at most two characters; 0 when there is none.
int32_t TwoDigitValue(const QString& text) { return std::atoi(text.left(2).toLatin1().constData()); }

bool IsArrow(const QKeyEvent& key) { return key.key() == Qt::Key_Left || key.key() == Qt::Key_Right; }

}  // namespace

void PlayerDialog::ConnectControls() {
  // The cast is unchecked, so the id must already name a button.
  const auto click = [this](int id, auto action) {
    connect(static_cast<QAbstractButton*>(Item(id)), &QAbstractButton::clicked, this, action);
  };
  click(kPlayForwards, [this] { m_core.PlayForwardsCommand(); });
  click(kPlayBackwards, [this] { m_core.PlayBackwardsCommand(); });
  click(kStop, [this] { m_core.Stop(); });
  click(kStepBack, [this] { m_core.GotoFrame(-1); });
  click(kStepForwards, [this] { m_core.GotoFrame(1); });
  click(kFirstStill, [this] { m_core.ShowFirstStill(); });
  click(kLastStill, [this] { m_core.ShowLastStill(); });
  click(kLoopMode, [this] { emit LoopButtonClicked(); });
  // "14" and "05" give 14 * 60 + 5 = 845. An edit that doesn't start with a number counts as 0,
  // and the sum is passed on without a range check.
  click(kGoTo, [this] { m_core.JumpToMinute(TwoDigitValue(m_hourEdit->text()) * 60 + TwoDigitValue(m_minuteEdit->text())); });
  click(kStartMarker, [this] { m_core.SetMarker(0); });
  click(kStopMarker, [this] { m_core.SetMarker(1); });
  click(kCalendar, [this] { OpenCalendar(); });
  click(kRefresh, [this] {
    ReloadDay();
    m_speedSlider->setFocus();
  });
  connect(m_loopEdit, &QSpinBox::valueChanged, this, [this](int count) { m_core.SetLoopImages(count); });

  // Qt emits actionTriggered after moving sliderPosition() but before updating value(), so the
  // handlers must read sliderPosition().
  connect(m_timeSlider, &QAbstractSlider::actionTriggered, this, [this](int action) {
    const int32_t code = TrackbarCode(action);
    if (code < 0) return;
    m_core.ScrollTimeSlider(code, m_timeSlider->sliderPosition());
    // A line, page or end action is complete at once, so its end code 8 follows directly. During a
    // drag it is held back until sliderReleased. The position is read again because the first call
    // may have moved the slider.
    if (!m_timeSlider->isSliderDown() && code != 5) m_core.ScrollTimeSlider(8, m_timeSlider->sliderPosition());
  });
  connect(m_timeSlider, &QAbstractSlider::sliderReleased, this, [this] {
    m_core.ScrollTimeSlider(4, m_timeSlider->sliderPosition());
    m_core.ScrollTimeSlider(8, m_timeSlider->sliderPosition());
  });
  connect(m_speedSlider, &QAbstractSlider::actionTriggered, this, [this](int action) {
    const int32_t code = TrackbarCode(action);
    if (code >= 0) ScrollSpeedSlider(code, m_speedSlider->sliderPosition());
  });
}

// Line and page steps start from m_speedSliderPos, not from the widget, and stop at 0 and 7;
// position counts only for codes 4 and 5. Slider and speed run in opposite directions: a page step
// up from 3 gives 5, which sets speed 2.
void PlayerDialog::ScrollSpeedSlider(int32_t code, int32_t position) {
  int32_t p = m_speedSliderPos;
  switch (code) {
    case 0:
      if (p > 0) --p;
      break;
    case 1:
      if (p < 7) ++p;
      break;
    case 2:
      if (p > 0) p = std::max(p - 2, 0);
      break;
    case 3:
      if (p < 7) p = std::min(p + 2, 7);
      break;
    case 4:
    case 5:
      p = std::clamp(position, 0, 7);
      break;
    case 6:
      p = 0;
      break;
    case 7:
      p = 7;
      break;
    default:
      break;
  }
  m_speedSliderPos = p;
  m_core.SetSpeed(7 - p);  // moves the slider to p
}

// Returning true keeps the key from the slider, which would otherwise also move by itself. Other
// keys, such as Home or Page Up, get false and reach the slider as usual.
bool PlayerDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    if (watched == m_timeSlider) return TimeSliderKey(event);
    if (watched == m_speedSlider) return SpeedSliderKey(event);
  }
  return QWidget::eventFilter(watched, event);
}

// Left steps to a later minute with stills and right to an earlier one, at once, then again after
// a second and every quarter second until the key is released.
bool PlayerDialog::TimeSliderKey(QEvent* event) {
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (!IsArrow(key) || m_looping) return false;
  // The keyboard's own repeats are swallowed, since m_arrowTimer sets the pace. This must come
  // before the release test, or a repeated release would stop the timer while the key is still
  // down.
  if (key.isAutoRepeat()) return true;
  if (event->type() == QEvent::KeyRelease) {
    m_arrowTimer.stop();
    m_arrowRepeat = 0;
    return true;
  }
  const bool left = key.key() == Qt::Key_Left;
  m_core.ScrollTimeSlider(left ? 0 : 1, m_timeSlider->sliderPosition());
  m_core.ScrollTimeSlider(8, m_timeSlider->sliderPosition());
  // With one arrow held, pressing the other steps once its own way, but the repeat keeps the first
  // direction. Releasing either arrow ends it.
  if (m_arrowRepeat == 0) {
    m_arrowRepeat = left ? -1 : 1;
    m_arrowTimer.start(kRepeatDelayMs);
  }
  return true;
}

// Restarting with the short interval replaces the one-second delay that the key press set.
void PlayerDialog::RepeatArrow() {
  m_arrowTimer.start(kRepeatIntervalMs);
  m_core.ScrollTimeSlider(m_arrowRepeat == 1 ? 1 : 0, m_timeSlider->sliderPosition());
  m_core.ScrollTimeSlider(8, m_timeSlider->sliderPosition());
}

// The speed slider acts on the arrow's release: left one step slower, right one step faster.
bool PlayerDialog::SpeedSliderKey(QEvent* event) {
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (!IsArrow(key)) return false;
  // Presses and repeats are swallowed without effect, so holding the arrow still gives a single
  // step.
  if (event->type() == QEvent::KeyRelease && !key.isAutoRepeat()) {
    ScrollSpeedSlider(key.key() == Qt::Key_Left ? 0 : 1, m_speedSliderPos);
  }
  return true;
}

void PlayerDialog::ReloadDay() {
  m_core.Reload();
  emit DayReloaded();
}

// The core is marked busy from before the chooser opens until the new day is loaded, so that no
// play step runs in between. An early return added here would have to clear the mark too.
void PlayerDialog::OpenCalendar() {
  m_core.SetDateBusy(true);
  CalendarRequest request;
  request.shown = m_core.ShownDate();
  request.historyDir = m_core.HistoryDir();
  request.bastielStyle = m_core.BastielStyle();
  request.dateText = m_dateText;
  request.clock = &m_clock;
  request.locale = m_locale;
  // A chooser that was set takes precedence and is not owned; the pop-up is made on first use and
  // then kept.
  if (!m_chooser && !m_popupChooser) m_popupChooser = std::make_unique<PopupCalendarChooser>();
  CalendarChooser& chooser = m_chooser ? *m_chooser : *m_popupChooser;
  const DayDate chosen = chooser.Choose(request);
  // Choosing the day already loaded skips the reload, so DayReloaded is not emitted.
  if (chosen.dayNumber != m_core.Date()) {
    m_core.SetDate(chosen.dayNumber);
    ReloadDay();
  }
  m_core.SetDateBusy(false);
  m_speedSlider->setFocus();
}

}  // namespace vorlane
