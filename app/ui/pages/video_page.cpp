/*
 * Lets the user choose a capture source, open its driver dialogs and set the image flip. A picked
 * source goes into settings and is connected at once, while the flip waits for Save. Work on the
 * device is bracketed by PauseMonitoring and RestoreMonitoring, which share one saved flag, and by
 * events that disable and enable the form. Dialogs run as queued jobs: StartDialog opens the
 * bracket and RunDialogJob closes it once no frame is being fetched. The connection flag in the
 * engine's state decides which buttons are visible.
 */
#include "app/ui/pages/video_page.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "app/common/error_report.h"
#include "app/common/message_box.h"
#include "app/engine/seams/capture_source.h"
#include "app/engine/seams/main_window_control.h"
#include "app/engine/seams/monitoring_engine.h"
#include "app/engine/seams/tool_windows.h"
#include "app/engine/seams/video_windows.h"
#include "app/settings/settings.h"
#include "app/ui/forms/localise.h"
#include "app/ui/pages/page_layout.h"
#include "capture/capture_types.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

// The source number of an old profile: digits only, within the list's index range.
std::optional<int16_t> SourceNumber(const std::string& driver) {
  // Five digits at most keep stoi within int, so it cannot overflow. "40000" passes this test but
  // fails the next one and is then treated as an id.
  if (driver.empty() || driver.size() > 5 ||
      !std::all_of(driver.begin(), driver.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const int number = std::stoi(driver);
  if (number > 32767) return std::nullopt;
  return static_cast<int16_t>(number);
}

// The names must match the job names given to the buttons in the constructor. An unknown name
// gives 0, which RunDialogJob takes as no dialog to open.
int32_t DialogOfJob(const QString& job) {
  if (job == "source") return DialogSource;
  if (job == "format") return DialogPin;
  if (job == "framerate") return DialogFrameRate;
  if (job == "tuner") return DialogTVTuner;
  if (job == "crossbar") return DialogCrossBar;
  return 0;
}

}  // namespace

VideoSet::VideoSet(const PageServices& services, QWidget* parent) : QWidget(parent), services_(services) {
  // Settings and the capture control are used without further checks. The engine, main window,
  // video windows and tools may be null and are tested before use.
  if (services_.settings == nullptr || services_.capture == nullptr) {
    RaiseError(err::kCannotCreateObject, "The video page needs the settings and the capture control");
  }
  setObjectName("VideoSet");
  resize(Px(4455), Px(2355));
  AddPageHeading(this, "CaptureHeading", "Capture device ", 0, 0);
  driverList_ = new QComboBox(this);
  driverList_->setObjectName("DriverList");
  driverList_->setGeometry(TwipsRect(120, 300, 4335, 315));
  driverList_->setToolTip("Select a video device for Vorlane to monitor.");

  sourceButton_ = AddPageButton(this, "SourceButton", "&Source", TwipsRect(120, 720, 1000, 345),
                                "Change Video source settings (e.g. source, colour, contrast)");
  formatButton_ = AddPageButton(this, "FormatButton", "&Format", TwipsRect(1200, 720, 1000, 345),
                                "Change Video format settings (e.g. size, compression)");
  // Reconnect covers the same strip as Source and Format together, from 120 to 2200, so
  // ApplyButtonRule must never show it along with them.
  reconnectButton_ = AddPageButton(this, "ReconnectButton", "Reconnect", TwipsRect(120, 720, 2080, 345));
  wizardButton_ = AddPageButton(this, "Wizard", "&Wizard", TwipsRect(3375, 720, 1080, 345));
  framerateButton_ = AddPageButton(this, "FramerateButton", "Frame &rate", TwipsRect(120, 1140, 1000, 345));
  tunerButton_ = AddPageButton(this, "TunerButton", "&TV Tuner", TwipsRect(1200, 1140, 1000, 345));
  crossbarButton_ = AddPageButton(this, "CrossbarButton", "&Inputs", TwipsRect(2280, 1140, 1000, 345));

  AddPageHeading(this, "FeedHeading", "Feed settings ", 0, 1620);
  QLabel* flipLabel = AddPageLabel(this, "FlipLabel", "F&lip video image", TwipsRect(120, 2010, 1700, 255));
  flipList_ = new QComboBox(this);
  flipList_->setObjectName("Combo1");
  flipList_->setGeometry(TwipsRect(1920, 1980, 2535, 315));
  // The position in the list is the stored DeviceFlip value, 0 to 3, so reordering the entries
  // would change the meaning of saved settings.
  flipList_->addItems({"None", "Horizontally", "Vertically", "Both"});
  flipLabel->setBuddy(flipList_);

  LocaliseControls(this);

  // activated fires on a choice by the user and not on setCurrentIndex, so filling the list in
  // Load does not trigger a pick.
  connect(driverList_, &QComboBox::activated, this, [this](int index) { PickSource(index); });
  connect(reconnectButton_, &QPushButton::clicked, this, [this] { Reconnect(); });
  connect(wizardButton_, &QPushButton::clicked, this, [this] {
    if (services_.tools != nullptr) services_.tools->DeviceWizard();
    RaiseUnload();
  });
  const std::pair<QPushButton*, const char*> dialogButtons[] = {{sourceButton_, "source"},
                                                                {formatButton_, "format"},
                                                                {framerateButton_, "framerate"},
                                                                {tunerButton_, "tuner"},
                                                                {crossbarButton_, "crossbar"}};
  for (const auto& [button, job] : dialogButtons) {
    // The lambda keeps its own copy of the name, because it runs long after this loop has ended.
    const QString name = job;
    connect(button, &QPushButton::clicked, this, [this, name] { StartDialog(name); });
  }
  connect(&async_, &PseudoThread::RunThread, this, [this](const QString& job) { RunDialogJob(job); });
}

bool VideoSet::Monitoring() const { return services_.engine != nullptr && services_.engine->State().Monitoring; }

void VideoSet::PauseMonitoring() {
  // There is one saved flag, so pauses must not nest: a second pause before the restore would save
  // false and monitoring would stay off.
  savedMonitoring_ = Monitoring();
  if (savedMonitoring_) services_.engine->SetMonitoring(false);
}

void VideoSet::RestoreMonitoring() {
  // The engine is called only when the state differs, so a page used while monitoring is off does
  // not switch anything.
  if (services_.engine != nullptr && savedMonitoring_ != Monitoring()) services_.engine->SetMonitoring(savedMonitoring_);
}

void VideoSet::Load() {
  Settings& settings = *services_.settings;
  CaptureSource& capture = *services_.capture;
  // An empty Driver becomes number 0, the first source. With no sources at all, 0 < 0 fails and
  // Driver stays empty.
  std::string stored = settings.Driver.empty() ? "0" : settings.Driver;
  bool known = true;
  if (const auto number = SourceNumber(stored)) {
    // A number beyond the list keeps Driver as it is and selects nothing.
    known = *number < capture.DriverCount();
    if (known) stored = capture.DriverID(*number);
  }
  // An old number is replaced by the source's id here, for example "1" by "usb-b". This must come
  // before PickSource, which would otherwise see a difference and reconnect.
  if (known) settings.Driver = stored;

  driverList_->clear();
  sourceIds_.clear();
  int selected = -1;
  const int16_t count = capture.DriverCount();
  for (int16_t i = 0; i < count; ++i) {
    driverList_->addItem(QString::fromStdString(capture.DriverName(i)));
    // sourceIds_ runs parallel to the list box, so an index from the box finds the id to store.
    sourceIds_.push_back(capture.DriverID(i));
    if (known && sourceIds_.back() == stored) selected = i;
  }
  driverList_->setCurrentIndex(selected);
  flipList_->setCurrentIndex(std::clamp<int32_t>(settings.DeviceFlip, 0, 3));
  // Driver already equals this id, so the call does not connect. It refreshes the main window's
  // buttons and the motion buffers.
  if (selected >= 0) PickSource(selected);
  // Still needed when nothing is selected, because PickSource was not called then.
  ApplyButtonRule();
}

void VideoSet::PickSource(int index) {
  if (index < 0 || static_cast<size_t>(index) >= sourceIds_.size()) return;
  // Pausing first means ConnectSource finds monitoring off and fetches frames itself.
  PauseMonitoring();
  RaiseSetState("form", false);
  if (sourceIds_[index] != services_.settings->Driver) {
    // ConnectSource reads the id from settings, so it has to be stored before the call, and it
    // stays stored if the connection fails.
    services_.settings->Driver = sourceIds_[index];
    ConnectSource();
  }
  ApplyButtonRule();
  if (services_.main != nullptr) services_.main->UpdateButtons();
  if (services_.engine != nullptr) {
    services_.engine->State().FramesToSkip = 1;
    services_.engine->EnsureMotionBuffers();
  }
  RaiseSetState("form", true);
  RestoreMonitoring();
}

void VideoSet::ConnectSource() {
  CaptureSource& capture = *services_.capture;
  try {
    // An error while closing the old source must not keep the new one from being tried.
    capture.Disconnect();
  } catch (...) {
  }
  bool connected = false;
  try {
    // An exception and a false result both count as a failed connection and lead to the same
    // message.
    connected = capture.Connect(services_.settings->Driver, services_.settings->DriverParameters);
  } catch (...) {
    connected = false;
  }
  if (services_.engine != nullptr) services_.engine->State().DeviceConnected = connected;
  if (!connected) ShowMessage(std::string(kLoadSourceFailed) + "\n\n" + capture.LastError(), msgbox::kOKOnly);
  // With monitoring off the page fetches two frames itself, even after a failed connection. With
  // monitoring on, as can happen from Reconnect, it leaves fetching alone.
  if (!Monitoring() && services_.engine != nullptr) {
    services_.engine->GrabFrame();
    services_.engine->GrabFrame();
    if (services_.video != nullptr) services_.video->UpdateZoomed();
  }
}

void VideoSet::Reconnect() {
  ConnectSource();
  ApplyButtonRule();
  if (services_.main != nullptr) services_.main->UpdateButtons();
}

void VideoSet::ApplyButtonRule() {
  // Without an engine the source counts as not connected, so Reconnect is shown.
  const bool connected = services_.engine != nullptr && services_.engine->State().DeviceConnected;
  sourceButton_->setVisible(connected);
  formatButton_->setVisible(connected);
  reconnectButton_->setVisible(!connected);
  reconnectButton_->setEnabled(!connected);
  const CaptureSource& capture = *services_.capture;
  sourceButton_->setEnabled(capture.HasDialog(DialogSource) || capture.HasDialog(DialogFilter));
  formatButton_->setEnabled(capture.HasDialog(DialogPin));
  framerateButton_->setEnabled(capture.HasDialog(DialogFrameRate));
  tunerButton_->setEnabled(capture.HasDialog(DialogTVTuner));
  crossbarButton_->setEnabled(capture.HasDialog(DialogCrossBar));
}

void VideoSet::StartDialog(const QString& job) {
  RaiseSetState("form", false);
  PauseMonitoring();
  // The click returns with the form disabled and monitoring paused. Both stay that way until
  // RunDialogJob has finished.
  async_.FireThread(job);
}

void VideoSet::RunDialogJob(const QString& job) {
  CaptureSource& capture = *services_.capture;
  // Never open a dialog while a frame is being fetched: come back when the fetch is over.
  if (capture.Working()) {
    // Returning here leaves the form disabled and monitoring paused, which is right because the
    // queued job will come back and undo both.
    async_.FireThread(job);
    return;
  }
  try {
    if (const int32_t dialog = DialogOfJob(job)) capture.ShowDialog(dialog);
  } catch (...) {
    // The error is reported but not passed on, so the steps below still resume monitoring and
    // enable the form.
    ReportError(CurrentError(), 0, "Async_RunThread", "VideoSet");
  }
  if (services_.engine != nullptr) {
    services_.engine->State().FramesToSkip = 1;
    services_.engine->EnsureMotionBuffers();
  }
  // A dialog can change the driver's parameters, so they are stored for the next Connect, which
  // passes them along.
  services_.settings->DriverParameters = capture.Parameters();
  RestoreMonitoring();
  RaiseSetState("form", true);
}

void VideoSet::Save() {
  // A list box with nothing selected gives -1, which is stored as 0, no flip.
  services_.settings->DeviceFlip = std::max(0, flipList_->currentIndex());
  services_.capture->SetFlip(services_.settings->DeviceFlip);
}

void RegisterVideoPage() {
  // Registers a factory, so the page is built when the factory is called and not at registration.
  RegisterSettingsPage("VideoSet", [](const PageServices& services) -> std::unique_ptr<SettingsPanel> {
    return std::make_unique<VideoSet>(services);
  });
}

}  // namespace vorlane
