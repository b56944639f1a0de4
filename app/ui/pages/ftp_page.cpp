/*
 * Builds the FTP upload page, whose lower half changes with the detection mode, and moves its
 * values between controls and settings. ShowForMode picks the visible controls and the page
 * height, while ApplyEnabling and ApplyProxyRule decide which of them can be used. Load and Save
 * choose the same set of rate limits, the dial-up connection's or FTP's own, so values return to
 * where they came from. Test checks and saves the page before it uploads, because the upload works
 * without the page's controls. TemplatePreview writes a file that the destructor removes.
 */
#include "app/ui/pages/ftp_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <limits>
#include <memory>

#include "app/alerts/ftp_upload.h"
#include "app/alerts/ras.h"
#include "app/common/error_report.h"
#include "app/common/message_box.h"
#include "app/engine/detection/triggers.h"
#include "app/engine/macros.h"
#include "app/engine/seams/alert_jobs.h"
#include "app/settings/list_template.h"
#include "app/settings/settings.h"
#include "app/ui/forms/file_list.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/forms/localise.h"
#include "app/ui/pages/alert_page_parts.h"
#include "app/ui/pages/page_layout.h"
#include "app/ui/pages/settings_pages.h"
#include "app/ui/services/shell_open.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"

namespace vorlane {
namespace {

constexpr int32_t kWebCameraMode = 0;
// Tops of the lower container by mode, and the space it has above its panel.
constexpr int kContainerTops[] = {3840, 4200, 4560};
// Split evenly above and below the panel: the panel starts at 360 / 2 = 180, and the container is
// 360 taller than the panel.
constexpr int kContainerMargin = 360;
// Index 0 is the two-row trigger panel, whose last box ends at 360 + 285 = 645; index 1 is the
// single interval row, 315 high.
constexpr int kPanelHeights[] = {675, 315};
constexpr int kPageWidth = 6615;


}  // namespace

// Creates the controls of all modes at once, then lets ShowForMode hide those the current mode
// does not use. Several controls share a position on purpose. Settings are required here because
// the constructor and most methods use the pointer unchecked.
FTPSet::FTPSet(const PageServices& services, QWidget* parent) : QWidget(parent), services_(services) {
  if (services_.settings == nullptr) RaiseError(err::kCannotCreateObject, "The FTP page needs the settings");
  setObjectName("FTPSet");
  // Starts at the largest size, 4560 + 360 + 675 = 5595 twips; ShowForMode below sets the height
  // the mode needs.
  resize(Px(kPageWidth), Px(kContainerTops[2] + kContainerMargin + kPanelHeights[0]));

  AddPageHeading(this, "ServerHeading", "FTP server details ", 120, 0);
  enabled_ = AddPageCheckBox(this, "FTPWebEnabled", "&Enable FTP upload", TwipsRect(240, 300, 4000, 255),
                             "Enables Vorlane to do FTP upload when motion is detected.");
  server_ = AddPageTextBox(this, "ServerBox", TwipsRect(1800, 600, 4600, 285), "The FTP server to upload to.");
  AddPageBuddyLabel(this, "ServerLabel", "&Server name", TwipsRect(240, 630, 1500, 255), server_);
  user_ = AddPageTextBox(this, "UserBox", TwipsRect(1800, 930, 1800, 285),
                         "Your username used to log into the FTP server");
  AddPageBuddyLabel(this, "UserLabel", "&User name", TwipsRect(240, 960, 1500, 255), user_);
  password_ = AddPageTextBox(this, "PasswordBox", TwipsRect(4740, 930, 1660, 285),
                             "Your password used to log into the FTP server");
  // Hides the characters on screen only; text() still returns the real password, which Save relies
  // on.
  password_->setEchoMode(QLineEdit::Password);
  AddPageBuddyLabel(this, "PasswordLabel", "&Password", TwipsRect(3720, 960, 1000, 255), password_);
  path_ = AddPageTextBox(this, "PathBox", TwipsRect(1800, 1260, 4600, 285),
                         "Your directory to upload to. this is relative to the start directory. Prefix it with / to "
                         "use an absolute path.");
  AddPageBuddyLabel(this, "PathLabel", "&Directory", TwipsRect(240, 1290, 1500, 255), path_);
  proxy_ = AddPageCheckBox(this, "EnableProxy", "Use a pro&xy server", TwipsRect(240, 1620, 2400, 255),
                           "Use a proxy for FTP uploads. This will only work with username@host proxy servers, and "
                           "not HTTP servers");
  passive_ = AddPageCheckBox(this, "Passive", "Passi&ve mode", TwipsRect(4080, 1620, 2300, 255),
                             "Use Passive mode. (Needed if you are behind most firewalls).");
  proxyServer_ = AddPageTextBox(this, "ProxyBox", TwipsRect(1800, 1920, 2800, 285), "The address of the FTP proxy");
  proxyLabel_ = AddPageBuddyLabel(this, "ProxyLabel", "Prox&y server", TwipsRect(480, 1950, 1300, 255), proxyServer_);
  // The range of usable TCP ports; 0 is left out.
  proxyPort_ = AddPageNumberBox(this, "ProxyPortBox", TwipsRect(5400, 1920, 1000, 285), 1, 65535,
                                "The port the FTP proxy is listening on.");
  proxyPortLabel_ = AddPageBuddyLabel(this, "ProxyPortLabel", "Po&rt", TwipsRect(4740, 1950, 600, 255), proxyPort_);

  AddPageHeading(this, "HTMLHeading", "HTML settings ", 120, 2340);
  templates_ = new QComboBox(this);
  templates_->setObjectName("TemplateList");
  templates_->setGeometry(TwipsRect(1800, 2640, 2400, 315));
  templates_->setToolTip("The template used for the index page.");
  templateLabel_ = AddPageBuddyLabel(this, "TemplateLabel", "P&age template", TwipsRect(240, 2670, 1500, 255), templates_);
  // Lies in the same place as the template list. ShowForMode shows one or the other, so the two
  // must keep opposite visibility.
  fileName_ = AddPageTextBox(this, "FileName", TwipsRect(1800, 2640, 2400, 285), "The name for the webcam image file.");
  fileNameLabel_ = AddPageBuddyLabel(this, "FileNameLabel", "Image &file name", TwipsRect(240, 2670, 1500, 255), fileName_);
  preview_ = AddPageButton(this, "TemplatePreview", "Previe&w", TwipsRect(4300, 2640, 900, 315));
  htmlSettings_ = AddPageButton(this, "HTMLSettings", "&HTML settings", TwipsRect(5280, 2640, 1260, 315));

  AddPageHeading(this, "MiscellaneousHeading", "Miscellaneous ", 120, 3060);
  // Shares its row with the still limit below, again with only one of them visible at a time.
  webcamTemp_ = AddPageCheckBox(this, "WebcamTemp", "Use &temporary file for uploading", TwipsRect(240, 3390, 5000, 255),
                                "This will upload the webcam image as a temporary file then rename it");
  maxImages_ = AddPageNumberBox(this, "MaxImagesBox", TwipsRect(3300, 3360, 900, 285), 0,
                                std::numeric_limits<int32_t>::max(),
                                "Allows you to set a limit for the amount of files on the FTP server.");
  maxImagesLabel_ = AddPageBuddyLabel(this, "MaxImagesLabel", "&Maximum no. of stills on server",
                                  TwipsRect(240, 3390, 3000, 255), maxImages_);
  history_ = AddPageCheckBox(this, "UploadHistory", "Upload &history page containing all stills",
                             TwipsRect(240, 3750, 5000, 255),
                             "Tells Vorlane to create a history page with a list of all the images on the server.");
  triggers_ = AddPageCheckBox(this, "UploadTriggers", "&Only upload images that caused the trigger",
                              TwipsRect(240, 4110, 5000, 255), "Only upload the images that triggered the upload.");

  // Holds both panels, so moving this one widget moves whichever panel is showing. Qt deletes it
  // and its children with the page.
  container_ = new QWidget(this);
  container_->setObjectName("LowerContainer");
  for (int i = 0; i < 2; ++i) {
    panels_[i] = new QWidget(container_);
    panels_[i]->setObjectName(QString("Panel%1").arg(i));
    // Both panels start at the same point, since only one of them is shown.
    panels_[i]->setGeometry(TwipsRect(0, kContainerMargin / 2, kPageWidth, kPanelHeights[i]));
  }
  const QString bufferTip = "Stops Vorlane doing too many uploads if there is a lot of motion";
  const QString triggerTip = "Vorlane will do an FTP upload when the trigger condition has been met.";
  buffer_ = AddPageNumberBox(panels_[0], "BufferBox", TwipsRect(3060, 0, 900, 285), 0,
                             std::numeric_limits<int32_t>::max(), bufferTip);
  AddPageBuddyLabel(panels_[0], "BufferLabel", "&Buffer time between uploads", TwipsRect(240, 30, 2800, 255), buffer_);
  AddPageLabel(panels_[0], "BufferUnit", "seconds", TwipsRect(4020, 30, 900, 255))->setToolTip(bufferTip);
  triggerOn_ = AddPageNumberBox(panels_[0], "TriggerOnBox", TwipsRect(1320, 360, 700, 285), Trigger::kMinEvents,
                                Trigger::kMaxEvents, triggerTip);
  AddPageBuddyLabel(panels_[0], "TriggerOnLabel", "Tr&igger on", TwipsRect(240, 390, 1050, 255), triggerOn_);
  triggerDelay_ = AddPageNumberBox(panels_[0], "TriggerDelayBox", TwipsRect(3060, 360, 900, 285), 1,
                                   std::numeric_limits<int32_t>::max(), triggerTip);
  AddPageBuddyLabel(panels_[0], "TriggerDelayLabel", "eve&nts in", TwipsRect(2100, 390, 900, 255), triggerDelay_);
  AddPageLabel(panels_[0], "TriggerDelayUnit", "seconds", TwipsRect(4020, 390, 900, 255))->setToolTip(triggerTip);
  const QString intervalTip = "Vorlane will do an upload using this interval.";
  delay_ = AddPageNumberBox(panels_[1], "Delay", TwipsRect(1500, 0, 900, 285), 0, std::numeric_limits<int32_t>::max(),
                            intervalTip);
  AddPageBuddyLabel(panels_[1], "DelayLabel", "Up&load every ", TwipsRect(240, 30, 1250, 255), delay_);
  // Takes delay_ as an argument, so the number box has to exist before the unit list.
  delayUnit_ = AddIntervalUnitList(panels_[1], "DelayInterval", TwipsRect(2500, 0, 1300, 315), delay_);
  delayUnit_->setToolTip(intervalTip);

  LocaliseControls(this);
  // Gives the page a valid layout even before Load runs.
  ShowForMode(services_.settings->DetectionMode);

  // clicked does not fire for setChecked, so Load has to apply both rules by hand.
  connect(enabled_, &QCheckBox::clicked, this, [this] { ApplyEnabling(); });
  connect(proxy_, &QCheckBox::clicked, this, [this] { ApplyProxyRule(); });
  connect(preview_, &QPushButton::clicked, this, [this] { TemplatePreview(); });
  connect(htmlSettings_, &QPushButton::clicked, this, [] {
    // An exception must not pass from a slot into Qt's event loop, so a failure to open the other
    // page is reported here.
    try {
      ShowSettingsPage("HTMLSet", 1);
    } catch (...) {
      ReportError(CurrentError(), 0, "HTMLSettings_Click", "FTPSet");
    }
  });
}

// The preview has to stay on disk after TemplatePreview returns, because the program that opens it
// reads it in its own time. The end of the page is where it is removed.
FTPSet::~FTPSet() { RemoveFile(PreviewPath()); }

// The one place that forms the path, so the file written by TemplatePreview is the one the
// destructor removes. The name is fixed, so a new preview replaces the last.
std::string FTPSet::PreviewPath() { return JoinPath(ProgramFolder(), kTemplatePreviewFile); }

std::optional<std::string> FTPSet::Description() const {
  return "The FTP configuration allow you to control how Vorlane connects to a web server. You can change the proxy "
         "settings, the location of the web page, and what gets uploaded.";
}

// Walks all descendants instead of a list, so a control added to the page or to either panel
// follows the tick box without a change here.
void FTPSet::ApplyEnabling() {
  const bool on = enabled_->isChecked();
  for (QWidget* control : findChildren<QWidget*>()) {
    // The tick box must stay usable, or uploads could not be switched on again. The container and
    // panels are skipped because the controls in them are set one by one.
    if (control == enabled_ || control == container_ || control == panels_[0] || control == panels_[1]) continue;
    // findChildren also returns the inner parts of compound widgets, such as those of a combo box;
    // their owners manage them, so only direct children of the page or a panel are touched.
    if (control->parentWidget() != this && control->parentWidget() != panels_[0] &&
        control->parentWidget() != panels_[1]) {
      continue;
    }
    control->setEnabled(on);
  }
  // Must follow the loop, which has just given the proxy fields the page's state. With FTP on and
  // the proxy unticked, the loop enables the server and port and this call disables them again.
  ApplyProxyRule();
  RaiseSetState("test", on);
}

// The fields are usable only if the proxy box is both ticked and enabled, so a ticked proxy stays
// greyed while FTP is off.
void FTPSet::ApplyProxyRule() {
  const bool on = proxy_->isEnabled() && proxy_->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{proxyLabel_, proxyServer_, proxyPortLabel_, proxyPort_}) {
    control->setEnabled(on);
  }
}

// Sets visibility, then places the container below the last visible row and fits the page to it.
// It leaves the enabled state alone, so it can run before or after ApplyEnabling.
void FTPSet::ShowForMode(int32_t mode) {
  // mode indexes kContainerTops, so a stored value out of range must be pulled in: -1 becomes 0
  // and 7 becomes 2.
  mode = std::clamp(mode, 0, 2);
  const bool webCamera = mode == kWebCameraMode;
  for (QWidget* control : std::initializer_list<QWidget*>{fileNameLabel_, fileName_, webcamTemp_}) {
    control->setVisible(webCamera);
  }
  for (QWidget* control : std::initializer_list<QWidget*>{templateLabel_, templates_, preview_, htmlSettings_,
                                                           maxImagesLabel_, maxImages_, history_}) {
    control->setVisible(!webCamera);
  }
  const bool motion = mode == kMotionDetectionMode;
  triggers_->setVisible(motion);
  panels_[0]->setVisible(motion);
  panels_[1]->setVisible(!motion);
  // The trigger panel gives 675 + 360 = 1035, the interval panel 315 + 360 = 675. In web camera
  // mode the page is then 3840 + 675 = 4515 twips high.
  const int containerHeight = kPanelHeights[motion ? 0 : 1] + kContainerMargin;
  container_->setGeometry(TwipsRect(0, kContainerTops[mode], kPageWidth, containerHeight));
  resize(width(), Px(kContainerTops[mode] + containerHeight));
}

// Copies the settings into the controls. Each rule is applied straight after the tick it depends
// on, and the layout comes last.
void FTPSet::Load() {
  const Settings& settings = *services_.settings;
  enabled_->setChecked(settings.FTPEnabled);
  ApplyEnabling();
  server_->setText(QString::fromStdString(settings.FTPServer));
  user_->setText(QString::fromStdString(settings.FTPUser));
  password_->setText(QString::fromStdString(settings.FTPPassword));
  proxy_->setChecked(settings.FTPProxyEnabled);
  // Needed again although ApplyEnabling has called it: that call saw the proxy tick from before
  // this load.
  ApplyProxyRule();
  proxyServer_->setText(QString::fromStdString(settings.FTPProxyServer));
  proxyPort_->SetValue(settings.FTPProxyPort);
  passive_->setChecked(settings.FTPPassive);
  path_->setText(QString::fromStdString(settings.FTPDirectory));

  int32_t count = 0;
  int64_t total = 0;
  // The list has to be filled before the stored template can be looked up in it.
  FillFileList(*templates_, services_.settings->ActiveFolders().TemplatesFolder, "*.htm*", count, total);
  // findText gives -1 if the stored template is not in the folder or differs in case, which leaves
  // nothing selected; Save then stores an empty name.
  templates_->setCurrentIndex(
      templates_->findText(QString::fromStdString(settings.FTPTemplate), Qt::MatchExactly | Qt::MatchCaseSensitive));
  fileName_->setText(QString::fromStdString(settings.FTPFileName));

  // The same object as settings, but not const: RateLimitFields holds pointers to writable fields,
  // even when they are only read.
  Settings& editable = *services_.settings;
  // No trigger is passed in either case, since reading the limits must not touch a running one.
  const RateLimitValues limits = ReadRateLimits(
      settings.ConnectUseDialUp ? DialUpRateLimits(editable, nullptr)
                                : RateLimitFields{&editable.FTPBuffer, &editable.FTPTriggerEvents,
                                                  &editable.FTPTriggerDelay, &editable.FTPInterval, nullptr});
  buffer_->SetValue(limits.buffer);
  triggerOn_->SetValue(limits.events);
  triggerDelay_->SetValue(limits.delay);
  // The interval is spread over a number and a unit; Save joins them again with IntervalSeconds.
  LoadInterval(limits.interval, *delay_, *delayUnit_);

  webcamTemp_->setChecked(settings.FTPUseTemp);
  maxImages_->SetValue(settings.FTPMaxImages);
  // The box asks the opposite of what the setting stores: FTPUploadAll false shows as ticked. Save
  // inverts it back.
  triggers_->setChecked(!settings.FTPUploadAll);
  history_->setChecked(settings.FTPHistory);
  // The detection mode may have changed since the constructor laid out the page.
  ShowForMode(settings.DetectionMode);
}

// Shows the message first and then moves the focus to the field to correct. It returns false so
// that Check can refuse in one statement.
bool FTPSet::Refuse(const char* message, QWidget* focus) {
  ShowMessage(message, msgbox::kOKOnly);
  focus->setFocus();
  return false;
}

// Stops at the first problem, so the user sees one message at a time. The argument is ignored: a
// refusal moves the focus whatever the caller passes.
std::optional<bool> FTPSet::Check(bool) {
  // With uploads off, incomplete details are accepted, so a half-filled page can still be saved.
  if (!enabled_->isChecked()) return true;
  if (server_->text().isEmpty()) return Refuse(kNeedFTPServerMessage, server_);
  if (proxy_->isChecked() && proxyServer_->text().isEmpty()) return Refuse(kNeedFTPProxyMessage, proxyServer_);
  return true;
}

// Writes all the fields, including those hidden in the current mode, which still hold what Load
// gave them. It does not call Check; that is left to the caller, as in Test.
void FTPSet::Save() {
  Settings& settings = *services_.settings;
  settings.FTPEnabled = enabled_->isChecked();
  settings.FTPServer = server_->text().toStdString();
  settings.FTPUser = user_->text().toStdString();
  settings.FTPPassword = password_->text().toStdString();
  settings.FTPProxyEnabled = proxy_->isChecked();
  settings.FTPProxyServer = proxyServer_->text().toStdString();
  settings.FTPProxyPort = proxyPort_->Value();
  settings.FTPPassive = passive_->isChecked();
  std::string directory = path_->text().toStdString();
  // Brings the directory to forward slashes with one at the end: "pub\stills" becomes
  // "pub/stills/". "/" stays as it is, and an empty box stays empty, because a slash added there
  // would turn the start directory into the root.
  std::replace(directory.begin(), directory.end(), '\\', '/');
  if (!directory.empty() && directory.back() != '/') directory += '/';
  settings.FTPDirectory = directory;
  // Index -1 means that no template is selected, and is stored as an empty name.
  settings.FTPTemplate = templates_->currentIndex() >= 0 ? templates_->currentText().toStdString() : "";
  settings.FTPFileName = fileName_->text().toStdString();

  Triggers* triggers = services_.triggers;
  // Must choose by the same condition as Load, or limits read from one set would be written over
  // the other. Without triggers the trigger pointer is null and only settings are given.
  const RateLimitFields fields =
      settings.ConnectUseDialUp
          ? DialUpRateLimits(settings, triggers)
          : RateLimitFields{&settings.FTPBuffer, &settings.FTPTriggerEvents, &settings.FTPTriggerDelay,
                            &settings.FTPInterval, triggers != nullptr ? &triggers->FTPTrigger : nullptr};
  // All four values go out together, including those on the panel that is hidden.
  WriteRateLimits(fields, RateLimitValues{buffer_->Value(), triggerOn_->Value(), triggerDelay_->Value(),
                                          IntervalSeconds(*delay_, *delayUnit_)});

  settings.FTPUseTemp = webcamTemp_->isChecked();
  settings.FTPMaxImages = maxImages_->Value();
  settings.FTPUploadAll = !triggers_->isChecked();
  settings.FTPHistory = history_->isChecked();
}

// Runs a real upload: check, save, lock the form, dial if asked to, upload, report, hang up. The
// save comes first because UploadImages receives only a flag and none of the page's values, so
// edits stay saved even if the test fails.
void FTPSet::Test() {
  // Check has already shown its message when it refuses; a result without a value counts as a
  // pass.
  if (!Check(false).value_or(true)) return;
  Save();
  RaiseSetState("form", false);
  // The destructor unlocks the form on each way out, exceptions included. It is declared before
  // ras, so it runs after ras has been destroyed.
  struct FormBack {
    FTPSet* page;
    ~FormBack() { page->RaiseSetState("form", true); }
  } formBack{this};
  const Settings& settings = *services_.settings;
  std::unique_ptr<RAS> ras;
  bool connected = true;
  // Without dial-up, connected keeps its initial true. With it, a missing dialer counts as a
  // failed connection.
  if (settings.ConnectUseDialUp) {
    connected = services_.dialer != nullptr;
    if (connected) {
      ras = std::make_unique<RAS>(*services_.dialer);
      connected = ras->Connect(settings.ConnectDialUpName);
    }
  }
  if (!connected) {
    ShowMessage("Error making dial up connection", msgbox::kOKOnly);
  } else {
    // Short-circuits when there is no alerts service, which is then reported as a failed upload.
    const bool uploaded = services_.alerts != nullptr && services_.alerts->UploadImages(true);
    // The reason is fetched only after a failure. If it is empty, the message below shows the
    // general text alone.
    const std::string failure = uploaded || services_.alerts == nullptr ? "" : services_.alerts->LastUploadFailure();
    ShowMessage(uploaded ? "Upload successful"
                         : failure.empty() ? "Error Uploading files" : "Error Uploading files\r\n\r\n" + failure,
                msgbox::kOKOnly);
  }
  // ras is set only when a dial was attempted. Disconnect is then called even if Connect returned
  // false.
  if (ras) ras->Disconnect();
}

// Reads the selected template, fills it with sample content, writes the result to the preview path
// and opens it. Each failure shows a message and returns false before the next step starts.
bool FTPSet::TemplatePreview() {
  const std::string name = templates_->currentText().toStdString();
  Bytes text;
  // The name is tested first, so one that is not a bare file name is never joined to the folder or
  // read.
  if (!IsBareFileName(name) ||
      !ReadFileBytes(JoinPath(services_.settings->ActiveFolders().TemplatesFolder, name), text)) {
    ShowMessage("The template " + name + " could not be read", msgbox::kOKOnly);
    return false;
  }
  // Placeholders are expanded before macros, so macros in the expanded text are handled too. The
  // empty list stands for the stills, and the placeholder address takes the place of a real image.
  const std::string page =
      ParseMacros(ExpandTemplate(std::string(text.begin(), text.end()), {}, TemplatePlaceholderURL()));
  const std::string path = PreviewPath();
  // Mode 0600 lets only the owner read and write the file.
  if (!WriteFileReplacing(path, Bytes(page.begin(), page.end()), 0600)) {
    ShowMessage("The preview " + path + " could not be written", msgbox::kOKOnly);
    return false;
  }
  // Opened only after the write succeeded, so an older preview is not shown in place of a failed
  // one. What the shell call returns is not part of the result.
  ShellOpen(path, kShowNormal);
  return true;
}

// The name given here is what the registry knows the page by; each call of the factory builds a
// new page with the services it is handed.
void RegisterFTPPage() {
  RegisterSettingsPage("FTPSet", [](const PageServices& services) -> std::unique_ptr<SettingsPanel> {
    return std::make_unique<FTPSet>(services);
  });
}

}  // namespace vorlane
