/*
 * Builds the main window and ties its controls to the services it was given. Clicks go outwards:
 * to the engine for monitoring and streams, and through SettingBtn_Click to the tool windows,
 * settings pages, log and web view. State comes back through the Update and Set methods, which
 * read settings and engine state and write them to the widgets, the tray and the video windows.
 * The constructor hooks the window into the tray and the shutdown timer, and the destructor takes
 * it out of the tray again.
 */
#include "app/ui/main/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

#include "app/engine/seams/capture_source.h"
#include "app/engine/seams/console_link.h"
#include "app/engine/view/main_title.h"
#include "app/engine/seams/monitoring_engine.h"
#include "app/engine/seams/tool_windows.h"
#include "app/engine/seams/video_windows.h"
#include "app/engine/seams/web_server.h"
#include "app/settings/branding.h"
#include "app/common/daily_log.h"
#include "app/ui/windows/log_window.h"
#include "app/settings/settings.h"
#include "app/common/message_box.h"
#include "app/ui/forms/picture.h"
#include "app/ui/pages/settings_pages.h"
#include "app/ui/services/shell_open.h"
#include "app/ui/windows/system_tray.h"
#include "app/ui/windows/window_helpers.h"
#include "platform/core/application_title.h"
#include "platform/time/date_text.h"
#include "platform/files/files.h"
#include "platform/time/oledate.h"
#include "platform/ini/userstore.h"
#include "vorlane_version.h"

namespace vorlane {

namespace {

// In a caption, & marks the next letter as the keyboard shortcut.
struct SettingButton {
  const char* caption;
  const char* tip;
};

// A row's position is the button's index: SettingBtn_Click switches on it, and UpdateButtons
// addresses buttons 1 and 7 by number. Moving a row means changing those as well.
constexpr std::array<SettingButton, Main::kSettingButtons> kSettingButtonTexts{{
    {"S&ettings", "Configure Vorlane the main settings of Vorlane"},
    {"Aler&ts", "Configure FTP uploads and email alerts"},
    {"&Connection", "Switch between standalone and console (multicamera) connections"},
    {"V&ideo feed", "Change video source and settings"},
    {"Sc&heduling", "Configure Vorlane to start and stop automatically at particular times"},
    {"&Overlays", "Add text to your images, and mask off areas of the image"},
    {"P&rofiles", "Save and load many different Vorlane configurations"},
    {"&Playback", "Select and playback image sequences"},
    {"&Web view", "Open the web interface of Vorlane"},
    {"&Logging", "Configure program logging options"},
    {"S&upport", "Help files and support information"},
}};

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kLightGreen = 0xC0FFC0;
constexpr int kLogoSize = 112;

// Stored colours keep red in the lowest byte and blue in the third, the reverse of the usual
// RRGGBB: 0x0000FF is red and 0x800000 a dark blue.
QColor FromStoredColour(uint32_t colour) {
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Our logo: a camera lens over the product name.
QPixmap BuiltInLogo() {
  // The shapes use fixed coordinates for a 112-pixel square: the body spans 18 to 94, leaving 18
  // on either side, and the lens sits at its middle. A different kLogoSize would not move them.
  QPixmap logo(kLogoSize, kLogoSize);
  logo.fill(Qt::white);
  QPainter painter(&logo);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 90, 150), 3));
  painter.setBrush(QColor(220, 235, 250));
  painter.drawRoundedRect(QRectF(18, 16, 76, 50), 8, 8);
  painter.setBrush(QColor(40, 90, 150));
  painter.drawEllipse(QPointF(56, 41), 16, 16);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(56, 41), 6, 6);
  QFont font = painter.font();
  font.setBold(true);
  font.setPointSize(12);
  painter.setFont(font);
  painter.setPen(QColor(40, 90, 150));
  painter.drawText(QRect(0, 72, kLogoSize, 30), Qt::AlignCenter, kBuiltInProductName);
  return logo;
}

}  // namespace

// The timer is taken from services_ and not from the parameter, which has been moved from by then.
// Members initialise in declaration order, so services_ has to stay declared ahead of
// shutDownTimer_. Without a supplied timer, a one-second Qt timer is made.
Main::Main(MainServices services)
    : services_(std::move(services)),
      shutDownTimer_(services_.shutDownTimer ? std::move(services_.shutDownTimer)
                                             : MakeQtEngineTimer(std::chrono::milliseconds(1000))) {
  setObjectName("Main");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  BuildControls();
  // Each tick repeats the close request until closeEvent finds nothing busy and stops the timer.
  shutDownTimer_->Tick = [this] { close(); };
  services_.tray.MouseDown = [this](int button, int, int, int) { SysTray_MouseDown(button); };
  services_.tray.DblClick = [this] { SysTray_DblClick(); };
  // Needs dummy_, so BuildControls has to run first.
  services_.tray.Attach(dummy_);
}

// The tray's handlers capture this, so they are cleared before the window goes; a later tray click
// would otherwise call into a destroyed object.
Main::~Main() {
  services_.tray.MouseDown = nullptr;
  services_.tray.DblClick = nullptr;
  services_.tray.Detach();
}

// Widgets get this window as parent and are deleted with it, so the stored pointers own nothing.
// The object names given here are fixed strings or carry the control's index.
void Main::BuildControls() {
  auto* outer = new QHBoxLayout(this);

  auto* left = new QVBoxLayout;
  logoFrame_ = new QLabel(this);
  logoFrame_->setObjectName("LogoFrame");
  logoFrame_->setFixedSize(kLogoSize, kLogoSize);
  logoFrame_->setAlignment(Qt::AlignCenter);
  logoFrame_->setAutoFillBackground(true);
  QPalette white = logoFrame_->palette();
  white.setColor(QPalette::Window, Qt::white);
  logoFrame_->setPalette(white);
  left->addWidget(logoFrame_);
  version_ = new QLabel(this);
  version_->setObjectName("Version");
  version_->setWordWrap(true);
  version_->setFixedWidth(kLogoSize);
  left->addWidget(version_);
  left->addStretch();
  outer->addLayout(left);

  auto* status = new QVBoxLayout;
  monitorButton_ = new QPushButton("&Start monitoring", this);
  monitorButton_->setObjectName("MonitorButton");
  connect(monitorButton_, &QPushButton::clicked, this, [this] { services_.engine.MonitorButtonClick(); });
  status->addWidget(monitorButton_);
  showStream_ = new QCheckBox("Show strea&ms", this);
  showStream_->setObjectName("ShowStream");
  showStream_->setToolTip("Allows you to show/hide the Video windows");
  // clicked comes from the user or from click(), but not from setChecked(); SetShowStreamChecked
  // therefore calls the engine itself.
  connect(showStream_, &QCheckBox::clicked, this, [this] { services_.engine.ShowStreamClick(); });
  status->addWidget(showStream_);
  auto* shapes = new QHBoxLayout;
  shapes->setSpacing(1);
  for (int i = 0; i < kCamShapes; ++i) {
    auto* shape = new QFrame(this);
    shape->setObjectName(QString("CamShape%1").arg(i));
    shape->setFixedSize(6, 10);
    // Stored before SetCamShape is called, which looks the frame up by its index.
    camShapes_[i] = shape;
    SetCamShape(i, kWhite, kLightGreen);
    shapes->addWidget(shape);
  }
  shapes->addStretch();
  status->addLayout(shapes);
  status->addStretch();
  outer->addLayout(status);

  auto* buttons = new QGridLayout;
  for (int i = 0; i < kSettingButtons; ++i) {
    auto* button = new QPushButton(kSettingButtonTexts[i].caption, this);
    button->setObjectName(QString("SettingBtn%1").arg(i));
    button->setToolTip(kSettingButtonTexts[i].tip);
    connect(button, &QPushButton::clicked, this, [this, i] { SettingBtn_Click(i); });
    settingButtons_[i] = button;
    // Columns are filled downwards, six buttons each: button 7 lands in row 1 of column 1,
    // counting from 0.
    buttons->addWidget(button, i % 6, i / 6);
  }
  outer->addLayout(buttons);

  dummy_ = new QWidget(this);
  dummy_->setObjectName("Dummy");
  dummy_->hide();

  popup_ = new QMenu(this);
  popup_->setObjectName("mnuPopup");
  const char* items[] = {"&Start Monitoring", "-", "S&how", "E&xit"};
  // The loop index becomes the item's identity for PopupItemClick and popupItems_. The separator
  // takes an index too, so Show is 2 and Exit is 3.
  for (int i = 0; i < 4; ++i) {
    QAction* action = std::string_view(items[i]) == "-" ? popup_->addSeparator() : popup_->addAction(items[i]);
    action->setObjectName(QString("mnuPopupItem%1").arg(i));
    connect(action, &QAction::triggered, this, [this, i] { PopupItemClick(i); });
    popupItems_[i] = action;
  }
  popup_->setDefaultAction(popupItems_[2]);

  adjustSize();
  // Fixes the window at the size its layout asks for, so the user cannot resize it.
  setFixedSize(sizeHint());
}

// The style sheet is replaced as a whole, so the remembered fill is passed along with the new
// border; SetMarkerFill does the reverse.
void Main::SetMarkerBorder(int index, uint32_t colour) { SetCamShape(index, colour, camFills_.at(index)); }

void Main::SetMarkerFill(int index, uint32_t colour) { SetCamShape(index, camBorders_.at(index), colour); }

void Main::SetCamShape(int index, uint32_t borderColour, uint32_t fillColour) {
  QFrame* shape = camShapes_.at(index);
  // Both colours are remembered here, so that a later change of one can restate the other.
  camBorders_.at(index) = borderColour;
  camFills_.at(index) = fillColour;
  shape->setStyleSheet(QString("background-color: %1; border: 1px solid %2;")
                           .arg(FromStoredColour(fillColour).name(), FromStoredColour(borderColour).name()));
}

// Gathers settings and engine state into TitleInputs, lets ComposeTitle build the texts and hands
// each one on only if it differs from what is shown. It can therefore be called often without
// needless updates of the title bar or the tray.
void Main::UpdateTitle() {
  const Settings& s = services_.settings;
  MonitoringState& state = services_.engine.State();
  TitleInputs in;
  in.productName = ProductName();
  in.profile = s.CurrentProfile;
  in.monitoring = state.Monitoring;
  // With no delayed start pending, the field keeps its default.
  if (std::optional<int64_t> seconds = services_.engine.DelayedStartSeconds()) in.delayedStartSeconds = *seconds;
  in.detectionMode = static_cast<int16_t>(s.DetectionMode);
  // The snapshot time is turned into text only in detection mode 1 while monitoring; otherwise the
  // text stays empty.
  if (in.detectionMode == 1 && state.Monitoring) in.lastSnapshotText = GeneralDateText(state.LastSnapshotTime);
  in.consoleEnabled = s.ConnectConsoleEnabled;
  // The console link is optional, and without one the console counts as not linked.
  in.consoleLinked = services_.console != nullptr && services_.console->ConsoleLinked();
  in.invertMotion = s.DetectionInvertMotion;
  in.motionCount = state.MotionCount;
  in.emailCount = state.EmailCount;
  in.uploadCount = state.UploadCount;
  TitleTexts texts = ComposeTitle(in);
  QString caption = QString::fromStdString(texts.caption);
  if (windowTitle() != caption) setWindowTitle(caption);
  if (services_.tray.ToolTipText() != texts.trayTip) services_.tray.SetToolTipText(texts.trayTip);
  if (ApplicationTitle() != texts.applicationTitle) SetApplicationTitle(texts.applicationTitle);
  services_.web.ViewerCount();
  services_.web.AddBandwidthChunk(0);
}

// Takes the enabled states from ComposeButtons and spreads them over this window and the video
// windows, whose buttons are addressed by name. Audio and motion map share one state.
void Main::UpdateButtons() {
  const Settings& s = services_.settings;
  ButtonStates states = ComposeButtons({.deviceConnected = services_.engine.State().DeviceConnected,
                                        .consoleEnabled = s.ConnectConsoleEnabled,
                                        .detectionMode = static_cast<int16_t>(s.DetectionMode),
                                        .saveImages = s.DetectionSaveImages});
  monitorButton_->setEnabled(states.monitor);
  // Button 1 is Alerts and button 7 is Playback, as in kSettingButtonTexts.
  settingButtons_[1]->setEnabled(states.alerts);
  settingButtons_[7]->setEnabled(states.playback);
  VideoWindows& video = services_.video;
  video.SetButtonEnabled("audio", states.audioAndMotionMap);
  video.SetButtonEnabled("motionmap", states.audioAndMotionMap);
  video.SetButtonEnabled("masks", states.masks);
  video.SetButtonEnabled("snapshot", states.snapshot);
  // The snapshot button stays visible whatever its state; only its enabling changes.
  video.SetButtonVisible("snapshot", true);
}

void Main::UpdateGraphics() {
  const Branding& branding = CurrentBranding();
  // Logo and icon are decided separately: each needs the OEM flag and its own file, so one can be
  // branded while the other falls back to the built-in picture.
  if (branding.OEMInfoPresent && FileExists(branding.OEMBanner)) {
    logoFrame_->setPixmap(QPixmap::fromImage(LoadPictureSafe(branding.OEMBanner)));
  } else {
    logoFrame_->setPixmap(BuiltInLogo());
  }
  if (branding.OEMInfoPresent && FileExists(branding.OEMIcon)) {
    QIcon icon(QPixmap::fromImage(LoadPictureSafe(branding.OEMIcon)));
    setWindowIcon(icon);
    // A picture that gives no usable icon leaves the tray with the one it had.
    if (!icon.isNull()) services_.tray.SetIcon(icon);
  } else {
    SetWindowIcons(this, "#101", false);
    SetTrayIcon(services_.tray, "#101");
  }
}

void Main::SetVersionLabel() {
  version_->setText(QString::fromStdString(ProductName() + " V " + std::to_string(kVersionMajor) + "." +
                                           std::to_string(kVersionMinor) + " build " + BuildText(kVersionBuild)));
}

// The button and the popup menu's first item trigger the same switch, so they get the same text.
void Main::SetMonitorCaption(const std::string& caption) {
  QString text = QString::fromStdString(caption);
  monitorButton_->setText(text);
  popupItems_[0]->setText(text);
}

bool Main::ShowStreamChecked() const { return showStream_->isChecked(); }

bool Main::MonitorButtonEnabled() const { return monitorButton_->isEnabled(); }

// Goes through the real button: click() does nothing while the button is disabled, and otherwise
// runs the same handler as a user's click.
void Main::PressMonitorButton() { monitorButton_->click(); }

// click() flips the tick and also emits clicked, so the engine is told without a further call.
void Main::ToggleShowStream() { showStream_->click(); }
// A changed tick runs the box's click action, so the video windows follow the box from the start.
void Main::SetShowStreamChecked(bool checked) {
  // An unchanged tick does not run the click action again.
  if (showStream_->isChecked() == checked) return;
  showStream_->setChecked(checked);
  services_.engine.ShowStreamClick();
}

void Main::SettingBtn_Click(int index) {
  // Pressing a settings button cancels a pending automatic minimise, whichever window then opens.
  services_.engine.State().AutoMinimiseTime.reset();
  ToolWindows& tools = services_.tools;
  try {
    switch (index) {
      case 0:
        // Any text stored under SkipWizard, even "0", leads to the settings window; the wizard
        // opens only while the value is empty.
        if (RegistryReadValue(kHKeyCurrentUser, kVorlaneKeyPath, "SkipWizard").empty()) tools.Wizard();
        else tools.GlobalSet();
        break;
      case 1: tools.AlertSet(); break;
      case 2: ShowSettingsPage("ConnectSet"); break;
      case 3: ShowSettingsPage("VideoSet"); break;
      case 4: ShowSettingsPage("SchedSet"); break;
      case 5: tools.OverlaySet(); break;
      case 6: tools.ProfilesSet(); break;
      case 7: tools.Playback(); break;
      case 8: OpenWebView(); break;
      case 9: ShowLogWindow(); break;
      case 10: tools.Help(); break;
      default: break;
    }
  } catch (...) {
    // A window that cannot open simply does not appear.
  }
}

namespace {

// "http://host[:port]/" for the server's address, or nothing for an address that is no host.
std::optional<QUrl> WebViewAddress(const std::string& address, int32_t port) {
  QUrl url;
  url.setScheme("http");
  url.setHost(address.empty() || address == "0.0.0.0" ? "127.0.0.1" : QString::fromStdString(address),
              QUrl::StrictMode);
  if (port < 1 || port > 65535 || url.host().isEmpty() || !url.isValid()) return std::nullopt;
  if (port != 80) url.setPort(port);
  url.setPath("/");
  return url;
}

}  // namespace

// One log window at a time; a second click brings the open one forward.
void Main::ShowLogWindow() {
  // The window deletes itself on closing, so log_ has to read as null after that for the next
  // click to create a new one.
  if (!log_) {
    log_ = new Log(this);
    log_->setAttribute(Qt::WA_DeleteOnClose);
  }
  log_->show();
  log_->raise();
  log_->activateWindow();
}

void Main::OpenWebView() {
  Settings& s = services_.settings;
  // The settings are captured by reference and read when the lambda runs, so a call after
  // StartServer uses the address and port as they are then.
  auto open = [&s] {
    std::optional<QUrl> url = WebViewAddress(s.ServerHTTPAddress, s.ServerHTTPPort);
    if (!url) {
      WriteLog("Web view: \"" + s.ServerHTTPAddress + "\" port " + std::to_string(s.ServerHTTPPort) +
               " is no valid server address");
      return;
    }
    ShellOpen(url->toString(QUrl::FullyEncoded).toStdString());
  };
  // With the server setting already on, the page opens without a question; whether the server is
  // really running is not checked here.
  if (s.ServerHTTPEnabled) {
    open();
    return;
  }
  if (ShowMessage("The Web view is currently disabled. Do you want to enable it now?",
                  msgbox::kYesNo | msgbox::kQuestion) != msgbox::kYes)
    return;
  // Switched on before the start and put back if that fails, so the setting does not stay on after
  // an unsuccessful attempt. Any answer but Yes leaves it untouched.
  s.ServerHTTPEnabled = true;
  if (services_.web.StartServer()) {
    open();
  } else {
    s.ServerHTTPEnabled = false;
    ShowMessage("There was an error starting the HTTP server. Check the logs for an error message.", msgbox::kOKOnly);
  }
}

}  // namespace vorlane
