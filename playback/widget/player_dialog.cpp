// The player dialog's controls, its two layouts and the view calls of the core.
#include "playback/widget/player_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "playback/playback_core.h"
#include "playback/widget/calendar_popup.h"
#include "playback/widget/player_icons.h"
#include "playback/widget/player_item_ids.h"
#include "playback/widget/timeline_row.h"
#include "playback/widget/timeline_widget.h"

namespace vorlane {
namespace {

using namespace player_item;

// Shown only outside loop mode; kLoopOnly is the reverse. An id in neither list, such as the speed
// slider or the stop button, stays visible in both layouts. SetLoopLayout does not test for null,
// so an id listed here must be built in BuildControls.
constexpr int kNormalOnly[] = {kTimeline, kStepBack, kStepForwards, kTimeSlider, kGoTo, kDateLabel, kDateText,
                               kCalendar, kFirstStill, kLastStill, kPlayBackwards};
constexpr int kLoopOnly[] = {kLoopLabel, kLoopEdit, kStills};
// The buttons EnableControls switches together; the loop button is not among them and keeps its
// own state.
constexpr int kPlayButtons[] = {kPlayForwards, kFirstStill, kLastStill, kStepForwards, kStepBack, kPlayBackwards, kStop};

}  // namespace

PlayerDialog::PlayerDialog(PlaybackCore& core, const Clock& clock, const QLocale& locale, QWidget* parent)
    : QWidget(parent),
      m_core(core),
      m_clock(clock),
      m_locale(locale),
      m_texts(PlayerTextsFor(locale)),
      m_asianLayout(UsesAsianLayout(locale)) {
  const QFontMetrics metrics = fontMetrics();
  m_units = DialogUnitsOf(metrics.averageCharWidth(), metrics.height());
  m_arrowTimer.setSingleShot(false);
  // The core paces itself through this timer: it calls Start and Stop below, and each timeout
  // comes back to it as PlayStep.
  connect(&m_playTimer, &QTimer::timeout, this, [this] { m_core.PlayStep(); });
  connect(&m_arrowTimer, &QTimer::timeout, this, [this] { RepeatArrow(); });
  BuildControls();
  BuildLayout();
  ConnectControls();
  // Attached only when the widgets are built, because from here on the core can call the view
  // methods, which rely on them.
  m_core.SetView(this);
  m_core.SetTimer(this);
  const DayDate shown = m_core.ShownDate();
  SetDateText(QString::asprintf("%02d/%02d/%04d", shown.day, shown.month, shown.year).toStdString());
  m_core.SetLooping(false);
  ShowTimeEdits("00", "00");
}

// The core outlives the dialog and must not keep pointers to it as view and timer.
PlayerDialog::~PlayerDialog() {
  m_core.SetView(nullptr);
  m_core.SetTimer(nullptr);
}

// Creates the controls once and files them in m_items under their ids; layout, visibility and
// enabling then find them there. The two lambdas return the new widget so that the caller can
// style it further.
void PlayerDialog::BuildControls() {
  m_timelineRow = new TimelineRow(m_core, m_asianLayout, this);
  m_timeSlider = m_timelineRow->Slider();
  m_items[kTimeline] = m_timelineRow;
  m_items[kTimeSlider] = m_timeSlider;

  const auto label = [this](int id, const QString& text) {
    auto* widget = new QLabel(text, this);
    m_items[id] = widget;
    return widget;
  };
  const auto toolButton = [this](int id, const QString& tip) {
    auto* button = new QToolButton(this);
    button->setToolTip(tip);
    // A click on a button leaves the keyboard focus where it was; the step and calendar buttons
    // are given StrongFocus further down.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(false);
    const int w = m_units.ToPixelsX(m_asianLayout ? 10 : 12);
    // With a small font the units can fall below what a 16-pixel icon needs, so 18 pixels is the
    // floor.
    button->setFixedSize(std::max(w, 18), std::max(m_units.ToPixelsY(12), 18));
    button->setIconSize(QSize(16, 16));
    m_items[id] = button;
    return button;
  };
  label(kLoopLabel, m_texts.loop);
  m_loopEdit = new QSpinBox(this);
  m_loopEdit->setRange(1, 30);
  m_loopEdit->setValue(5);
  m_items[kLoopEdit] = m_loopEdit;
  label(kStills, "stills");
  label(kDateLabel, m_texts.date);
  m_dateText = label(kDateText, "");
  m_dateText->setAutoFillBackground(true);
  m_dateText->setBackgroundRole(QPalette::Base);
  m_dateText->setFrameShape(QFrame::StyledPanel);
  m_dateText->setFixedWidth(m_units.ToPixelsX(m_asianLayout ? 41 : 48));
  auto* calendar = toolButton(kCalendar, "Select date");
  calendar->setArrowType(Qt::DownArrow);
  label(kSpeedLabel, m_texts.speed);
  m_speedSlider = new QSlider(Qt::Horizontal, this);
  m_speedSlider->setRange(0, 7);
  m_speedSlider->setTickPosition(QSlider::TicksBelow);
  m_speedSlider->setTickInterval(1);
  m_speedSlider->setPageStep(2);
  m_speedSlider->setSingleStep(1);
  m_speedSlider->setValue(m_speedSliderPos);
  m_speedSlider->setToolTip("Adjust playback speed");
  m_speedSlider->setFixedWidth(std::max(m_units.ToPixelsX(m_asianLayout ? 53 : 56), 60));
  m_items[kSpeedSlider] = m_speedSlider;
  label(kSlower, "Slower");
  label(kFaster, "Faster");
  toolButton(kFirstStill, {})->setIcon(PlayerIcon(PlayerIconId::FirstStill));
  toolButton(kStepBack, "Go back one frame")->setIcon(PlayerIcon(PlayerIconId::StepBack));
  toolButton(kPlayBackwards, {})->setIcon(PlayerIcon(PlayerIconId::PlayBackwards));
  toolButton(kStop, {})->setIcon(PlayerIcon(PlayerIconId::Stop));
  toolButton(kPlayForwards, {})->setIcon(PlayerIcon(PlayerIconId::PlayForwards));
  toolButton(kStepForwards, "Go forward one frame")->setIcon(PlayerIcon(PlayerIconId::StepForwards));
  toolButton(kLastStill, {})->setIcon(PlayerIcon(PlayerIconId::LastStill));
  toolButton(kLoopMode, {})->setIcon(PlayerIcon(PlayerIconId::Loop));
  // These three show a state and not just a click; SetPlayButtons and SetLoopLayout set it.
  for (int id : {kPlayBackwards, kPlayForwards, kLoopMode}) static_cast<QToolButton*>(m_items[id])->setCheckable(true);
  toolButton(kStartMarker, "Set video start marker")->setArrowType(Qt::RightArrow);
  toolButton(kStopMarker, "Set video end marker")->setArrowType(Qt::LeftArrow);
  label(kTimeLabel, m_texts.time);
  m_hourEdit = new QLineEdit(this);
  m_minuteEdit = new QLineEdit(this);
  for (auto [id, edit] : {std::pair{kHourEdit, m_hourEdit}, std::pair{kMinuteEdit, m_minuteEdit}}) {
    edit->setMaxLength(2);
    edit->setFixedWidth(std::max(m_units.ToPixelsX(m_asianLayout ? 12 : 13), 24));
    // Reached by clicking, not by Tab, so the edits stay out of the tab chain built below.
    edit->setFocusPolicy(Qt::ClickFocus);
    m_items[id] = edit;
  }
  label(kColon, ":");
  auto* goTo = new QPushButton("Go To", this);
  goTo->setToolTip("Go to new timecode");
  goTo->setFocusPolicy(Qt::NoFocus);
  m_items[kGoTo] = goTo;
  auto* refresh = new QPushButton("Refresh", this);
  refresh->setFocusPolicy(Qt::NoFocus);
  refresh->hide();
  m_items[kRefresh] = refresh;

  // Tab walks the time slider (the loop edit in loop mode), the speed slider, step back, step
  // forwards and the calendar button; hidden ones are passed over.
  for (QWidget* widget : {static_cast<QWidget*>(m_loopEdit), static_cast<QWidget*>(m_timeSlider),
                          static_cast<QWidget*>(m_speedSlider), m_items[kStepBack], m_items[kStepForwards],
                          m_items[kCalendar]}) {
    // Must come after the toolButton calls, which gave three of these widgets NoFocus.
    widget->setFocusPolicy(Qt::StrongFocus);
  }
  // Each call puts its second widget right behind its first, so the pairs have to run in chain
  // order.
  setTabOrder(m_loopEdit, m_timeSlider);
  setTabOrder(m_timeSlider, m_speedSlider);
  setTabOrder(m_speedSlider, m_items[kStepBack]);
  setTabOrder(m_items[kStepBack], m_items[kStepForwards]);
  setTabOrder(m_items[kStepForwards], m_items[kCalendar]);
  // From here on the dialog sees the events of both sliders before the sliders do.
  m_timeSlider->installEventFilter(this);
  m_speedSlider->installEventFilter(this);
}

// Both layouts share this one tree. Qt gives hidden widgets no room, so SetLoopLayout can switch
// by visibility alone, and the loop and date controls can stand in the same row.
void PlayerDialog::BuildLayout() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(m_timelineRow);

  auto* row = new QHBoxLayout;
  row->setSpacing(3);
  for (int id : {kLoopLabel, kLoopEdit, kStills, kDateLabel, kDateText, kCalendar}) row->addWidget(m_items[id]);
  auto* speed = new QGridLayout;
  speed->setSpacing(0);
  speed->addWidget(m_items[kSpeedLabel], 0, 0);
  // Spans two columns so that Slower and Faster can sit under its left and right ends.
  speed->addWidget(m_speedSlider, 0, 1, 1, 2);
  speed->addWidget(m_items[kSlower], 1, 1, Qt::AlignLeft);
  speed->addWidget(m_items[kFaster], 1, 2, Qt::AlignRight);
  row->addLayout(speed);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(0);
  for (int id : {kFirstStill, kStepBack, kPlayBackwards, kStop, kPlayForwards, kStepForwards, kLastStill, kLoopMode}) {
    buttons->addWidget(m_items[id]);
  }
  row->addLayout(buttons);
  row->addWidget(m_items[kStartMarker]);
  row->addWidget(m_items[kStopMarker]);
  row->addStretch();
  layout->addLayout(row);

  auto* time = new QHBoxLayout;
  time->setSpacing(2);
  for (int id : {kTimeLabel, kHourEdit, kColon, kMinuteEdit, kGoTo}) time->addWidget(m_items[id]);
  time->addStretch();
  layout->addLayout(time);
  layout->addStretch();
}

TimelineWidget* PlayerDialog::Timeline() const { return m_timelineRow->Timeline(); }

QWidget* PlayerDialog::Item(int id) const {
  const auto found = m_items.find(id);
  return found == m_items.end() ? nullptr : found->second;
}

void PlayerDialog::SetCalendarChooser(CalendarChooser* chooser) { m_chooser = chooser; }

// Answers 0 for the time slider as well as the loop edit, since only one of them is shown in a
// given layout, and -1 when the focus is elsewhere. focusWidget also names a child that merely had
// the focus last, for example in an inactive window, hence the hasFocus test.
int PlayerDialog::FocusItem() const {
  const QWidget* focused = focusWidget();
  if (!focused || !focused->hasFocus()) return -1;
  if (focused == m_timeSlider || focused == m_loopEdit || m_loopEdit->isAncestorOf(focused)) return 0;
  if (focused == m_speedSlider) return 1;
  if (focused == Item(kStepBack)) return 3;
  if (focused == Item(kStepForwards)) return 4;
  if (focused == Item(kCalendar)) return 5;
  return -1;
}

// ---- View

void PlayerDialog::ShowTimeEdits(const std::string& hour, const std::string& minute) {
  m_hourEdit->setText(QString::fromStdString(hour));
  m_minuteEdit->setText(QString::fromStdString(minute));
}

void PlayerDialog::SetTimeSlider(int32_t minute) {
  // A move made by the core must not raise valueChanged, which a listener would take for a move by
  // the user.
  const QSignalBlocker block(m_timeSlider);
  m_timeSlider->setValue(minute);
}

// sliderPosition follows the handle during a drag, even where value waits for the release because
// tracking is off.
int32_t PlayerDialog::TimeSliderPosition() const { return m_timeSlider->sliderPosition(); }

void PlayerDialog::SetPlayButtons(bool forwardsPressed, bool backwardsPressed) {
  auto* forwards = static_cast<QToolButton*>(Item(kPlayForwards));
  auto* backwards = static_cast<QToolButton*>(Item(kPlayBackwards));
  const QSignalBlocker blockForwards(forwards);
  const QSignalBlocker blockBackwards(backwards);
  forwards->setChecked(forwardsPressed);
  backwards->setChecked(backwardsPressed);
}

void PlayerDialog::SetSpeedSlider(int32_t position) {
  const QSignalBlocker block(m_speedSlider);
  m_speedSlider->setValue(position);
}

void PlayerDialog::EnableItem(DialogItem item, bool enabled) {
  // An id without a widget is ignored here, unlike in EnableControls, whose list is fixed.
  if (QWidget* widget = Item(static_cast<int>(item))) widget->setEnabled(enabled);
}

void PlayerDialog::EnableControls(bool enabled) {
  for (int id : kPlayButtons) Item(id)->setEnabled(enabled);
}

void PlayerDialog::SetLoopLayout(bool looping) {
  m_looping = looping;
  {
    auto* loop = static_cast<QToolButton*>(Item(kLoopMode));
    const QSignalBlocker block(loop);
    loop->setChecked(looping);
  }
  for (int id : kNormalOnly) Item(id)->setVisible(!looping);
  for (int id : kLoopOnly) Item(id)->setVisible(looping);
  // The marker buttons need both conditions: normal layout and AVI controls on. Each is remembered
  // in a field, so switching the AVI controls on in loop mode shows nothing yet, and leaving loop
  // mode brings the buttons up.
  Item(kStartMarker)->setVisible(!looping && m_aviControlsVisible);
  Item(kStopMarker)->setVisible(!looping && m_aviControlsVisible);
  // The time edits stay visible in loop mode and can still show a time, but they take no typing.
  m_hourEdit->setEnabled(!looping);
  m_minuteEdit->setEnabled(!looping);
  RepaintDialog();
}

void PlayerDialog::ShowMarkerButtons(bool visible) {
  m_aviControlsVisible = visible;
  Item(kStartMarker)->setVisible(!m_looping && visible);
  Item(kStopMarker)->setVisible(!m_looping && visible);
}

void PlayerDialog::ShowLoopImages(int32_t count) {
  const QSignalBlocker block(m_loopEdit);
  // The spin box holds 1 to 30, so a count of 40 would show as 30.
  m_loopEdit->setValue(count);
}

void PlayerDialog::SetDateText(const std::string& text) {
  m_dateText->setText(QString::fromStdString(text));
  // The box keeps its designed width unless the date needs more with the font in use.
  const int designed = m_units.ToPixelsX(m_asianLayout ? 41 : 48);
  // Measured after setText, so the hint belongs to the new date. Starting from the designed width
  // each time lets the box shrink again after a wide date.
  m_dateText->setFixedWidth(std::max(designed, m_dateText->sizeHint().width()));
}

void PlayerDialog::RepaintDialog() {
  update();
  Timeline()->RequestRedraw();
}

void PlayerDialog::RepaintTimeline() { Timeline()->RequestRedraw(); }

void PlayerDialog::RepaintSpeedControls() {
  for (int id : {kSpeedLabel, kSlower, kFaster, kSpeedSlider}) Item(id)->update();
}

// Starting a running timer restarts it with the new interval, so a change of speed needs no Stop
// first.
void PlayerDialog::Start(int32_t intervalMs) { m_playTimer.start(intervalMs); }

void PlayerDialog::Stop() { m_playTimer.stop(); }

}  // namespace vorlane
