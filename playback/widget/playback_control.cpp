/*
 * Puts a Qt face on the playback core. Calls go down to the core, and what it reports comes back
 * through ControlEvents as signals; the rebuild reports through a sink of its own that queues each
 * message. Stored properties are copies held next to the core's values, and the pass count and
 * timeline are copied again when a load ends. The core must exist before the dialog and outlive
 * it.
 */
#include "playback/widget/playback_control.h"

#include <QMetaObject>
#include <QSlider>
#include <QVBoxLayout>

#include "playback/day_date.h"
#include "playback/index_rebuild.h"
#include "playback/playback_core.h"
#include "playback/playback_seams.h"
#include "playback/widget/player_dialog.h"

namespace vorlane {

// The core's events, raised as the control's signals.
class ControlEvents : public PlaybackEvents {
 public:
  explicit ControlEvents(PlaybackControl& control) : m_control(control) {}
  void UpdateImage(const std::string& name) override { emit m_control.UpdateImage(QString::fromStdString(name)); }
  void LoadingSequence(int16_t state) override {
    // Taken before the signal, so a slot that reads Images or TimeLine on state 2 gets the new
    // load.
    if (state == 2) m_control.TakeLoadResults();
    emit m_control.LoadingSequence(state);
  }
  void OnError(int16_t code) override { emit m_control.OnError(code); }
  void OnPlay() override { emit m_control.OnPlay(); }
  void OnStop() override { emit m_control.OnStop(); }
  void MarkerChanged(int16_t id, const std::string& name) override {
    emit m_control.MarkerChanged(id, QString::fromStdString(name));
  }
  void DeletionSequence() override { emit m_control.DeletionSequence(); }
  void LoopChanged() override { emit m_control.LoopChanged(); }

 private:
  PlaybackControl& m_control;
};

// The rebuild worker's lines and its end, queued to the control's thread. Queued calls to a
// control that is gone are dropped with it.
class ControlRebuildSink : public RebuildSink {
 public:
  explicit ControlRebuildSink(PlaybackControl& control) : m_control(&control) {}
  // The lambda carries its own QString, because line is only a reference and the lambda runs later
  // from the event loop.
  void Notify(const std::string& line) override {
    QMetaObject::invokeMethod(
        m_control, [control = m_control, text = QString::fromStdString(line)] { emit control->RebuildNotify(text); },
        Qt::QueuedConnection);
  }
  // Posted to the same object as the lines, so Qt delivers RebuildDone after the lines notified
  // before it.
  void Done() override {
    QMetaObject::invokeMethod(m_control, [control = m_control] { emit control->RebuildDone(); }, Qt::QueuedConnection);
  }

 private:
  PlaybackControl* m_control;
};

PlaybackControl::PlaybackControl(QWidget* parent, const Clock& clock, const QLocale& locale)
    : QWidget(parent), m_clock(clock), m_core(std::make_unique<PlaybackCore>(clock)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The dialog registers itself with the core, so m_core has to exist by now; the initializer list
  // sees to that.
  m_dialog = new PlayerDialog(*m_core, clock, locale, this);
  layout->addWidget(m_dialog);
  setFocusProxy(m_dialog->TimeSlider());
  // Events only from here on: the dialog's own first layout raises no LoopChanged.
  m_events = std::make_unique<ControlEvents>(*this);
  m_core->SetEvents(m_events.get());
  connect(m_dialog, &PlayerDialog::LoopButtonClicked, this, [this] {
    // Flips the control's own flag through the setter, so property and core agree before the host
    // hears LoopChanged.
    SetLooping(!m_looping);
    emit LoopChanged();
  });
  connect(m_dialog, &PlayerDialog::DayReloaded, this, [this] { TakeLoadResults(); });
}

// The order matters. The rebuild goes first, while the sink it reports to still exists. Then the
// core loses its event target, so taking down the dialog raises no signals through it. The dialog
// is deleted by hand because its destructor calls the core; left to QWidget, it would run after
// m_core is already destroyed.
PlaybackControl::~PlaybackControl() {
  m_rebuild.reset();
  m_core->SetEvents(nullptr);
  delete m_dialog;
  m_dialog = nullptr;
}

void PlaybackControl::TakeLoadResults() {
  m_images = m_core->Images();
  TakeTimeLine();
}

// Keeps two copies: m_timeLine is what the host reads and may overwrite, m_coreTimeLine is what
// the core last gave. AddImage compares against the second, so a timeline set by the host is not
// mistaken for a change in the core.
void PlaybackControl::TakeTimeLine() {
  m_coreTimeLine = m_core->TimeLine();
  m_timeLine = QByteArray(m_coreTimeLine.data(), static_cast<qsizetype>(m_coreTimeLine.size()));
}

void PlaybackControl::SetCalendarChooser(CalendarChooser* chooser) { m_dialog->SetCalendarChooser(chooser); }

// ---- Stored properties

void PlaybackControl::SetHistoryDir(const QString& path) {
  m_historyDir = path;
  m_core->SetHistoryDir(path.toStdString());
}

void PlaybackControl::SetLooping(bool on) {
  m_looping = on;
  m_core->SetLooping(on);
}

void PlaybackControl::SetBastielStyle(bool on) {
  m_bastielStyle = on;
  m_core->SetBastielStyle(on);
}

void PlaybackControl::SetUseFilename(bool on) {
  m_useFilename = on;
  m_core->SetUseFilename(on);
}

void PlaybackControl::SetUpdateOnSeek(bool on) {
  m_updateOnSeek = on;
  m_core->SetUpdateOnSeek(on);
}

void PlaybackControl::SetAVIControlsVisible(bool on) {
  m_aviControlsVisible = on;
  m_core->SetAVIControlsVisible(on);
}

void PlaybackControl::SetBrowsePath(const QString& path) {
  m_browsePath = path;
  m_core->SetBrowsePath(path.toStdString());
}

// ---- Read-through properties

bool PlaybackControl::IsPlaying() const { return m_core->IsPlaying(); }

// Minutes of a day end at 1439, so 16 bits are enough.
int16_t PlaybackControl::Time() const { return static_cast<int16_t>(m_core->Time()); }

void PlaybackControl::SetTime(int16_t minute) { m_core->GoToMinute(minute, 1); }

int32_t PlaybackControl::Date() const { return m_core->Date(); }

void PlaybackControl::SetDate(int32_t dayNumber) { m_core->SetDate(dayNumber); }

int16_t PlaybackControl::LoopImages() const { return static_cast<int16_t>(m_core->LoopImages()); }

void PlaybackControl::SetLoopImages(int16_t count) { m_core->SetLoopImages(count); }

int16_t PlaybackControl::Speed() const { return m_core->Speed(); }

void PlaybackControl::SetSpeed(int16_t speed) { m_core->SetSpeed(speed); }

QString PlaybackControl::NextAVIImage() { return QString::fromStdString(m_core->NextAVIImage()); }

int32_t PlaybackControl::TotalAVIFrames() { return m_core->TotalAVIFrames(); }

// Marker 0 is the start and 1 the stop, here and in SetStartMarker and SetStopMarker.
QString PlaybackControl::StartMarkerTime() const { return QString::fromStdString(m_core->GetMarkerName(0)); }

void PlaybackControl::SetStartMarkerTime(const QString& name) { m_core->SetMarkerByName(0, name.toStdString()); }

QString PlaybackControl::StopMarkerTime() const { return QString::fromStdString(m_core->GetMarkerName(1)); }

void PlaybackControl::SetStopMarkerTime(const QString& name) { m_core->SetMarkerByName(1, name.toStdString()); }

bool PlaybackControl::Browse() const { return m_core->Browse(); }

void PlaybackControl::SetBrowse(bool on) { m_core->SetBrowse(on); }

int32_t PlaybackControl::FrameIndex() const { return m_core->FrameIndex(); }

// ---- Methods

void PlaybackControl::Play() { m_core->Play(); }

void PlaybackControl::Stop() { m_core->Stop(); }

QString PlaybackControl::GetOtherFrame(int32_t imageNumber) const {
  return QString::fromStdString(m_core->GetOtherFrame(imageNumber));
}

void PlaybackControl::GotoFrame(int32_t frameNumber) { m_core->GotoFrame(frameNumber); }

void PlaybackControl::Reload() {
  m_core->Reload();
  TakeLoadResults();
}

void PlaybackControl::AddImage(int32_t date, int32_t time, const QString& imageFilename) {
  DayDate day;
  day.dayNumber = date;
  day.FromDayNumber();
  // Splits milliseconds since midnight into the minute and the rest: 45296000, which is 12:34:56,
  // gives minute 754 and 56000 ms.
  m_core->AddImage(imageFilename.toStdString(), day.year, day.month, day.day, time / 60000, time % 60000);
  // Every 16th still rebuilds the timeline.
  if (m_core->TimeLine() != m_coreTimeLine) TakeTimeLine();
}

void PlaybackControl::SeekFrame(int32_t frame, int16_t op) { m_core->SeekFrame(frame, op); }

// A stepped load runs StartImageLoad, then the ImageLoadPass calls, then FinishImageLoad, which
// copies the pass count and timeline into the control.
void PlaybackControl::StartImageLoad() { m_core->StartImageLoad(); }

bool PlaybackControl::ImageLoadPass() { return m_core->ImageLoadPass(); }

void PlaybackControl::FinishImageLoad() {
  m_core->FinishImageLoad();
  TakeLoadResults();
}

void PlaybackControl::Clear() { m_core->ClearDayList(); }

int16_t PlaybackControl::PrepareForAVI() { return m_core->PrepareForAVI(); }

void PlaybackControl::SetStartMarker() { m_core->SetMarker(0); }

void PlaybackControl::SetStopMarker() { m_core->SetMarker(1); }

void PlaybackControl::KillImage(int16_t flags) {
  m_core->KillImage(flags);
  // The copies still describe the stills from before the deletion, so they are taken again.
  TakeLoadResults();
}

void PlaybackControl::GotoFirstLoopImage() { m_core->GotoFirstLoopImage(); }

// Runs at most one rebuild at a time. With no feeds to rebuild, RebuildDone is raised inside this
// call, so its slots run before the caller sees the result; otherwise it comes later through the
// event loop.
bool PlaybackControl::CheckIndexStructure(const QString& historyRoot, const QString& tDate) {
  if (m_rebuild && m_rebuild->Running()) return false;
  const std::string base = historyRoot.toStdString();
  const std::string day = tDate.toStdString();
  std::vector<std::string> feeds = FindRebuildFeeds(base, day);
  if (feeds.empty()) {
    emit RebuildDone();
    return true;
  }
  // Sink and rebuild are made on first need and reused; the sink comes first because the rebuild
  // is constructed with it.
  if (!m_rebuildSink) m_rebuildSink = std::make_unique<ControlRebuildSink>(*this);
  if (!m_rebuild) m_rebuild = std::make_unique<IndexRebuild>(m_clock, *m_rebuildSink);
  m_rebuild->Start(base, day, std::move(feeds));
  return false;
}

}  // namespace vorlane
