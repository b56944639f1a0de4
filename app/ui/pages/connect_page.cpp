/*
 * Builds the panel that chooses between working alone and feeding a console folder, and holds the
 * rules that a camera name must pass. Two separate pairs of radio buttons drive it: the controller
 * pair decides which half of the page is live, and within the standalone half the network pair
 * decides whether the dial-up list is. Load fills the controls and then applies both choices.
 * Check refuses input that the chosen mode cannot use and completes the console path, and Save
 * writes the settings and passes the new values on to the trigger and the console link where these
 * exist.
 */
#include "app/ui/pages/connect_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>
#include <cctype>

#include "app/alerts/ras.h"
#include "app/common/error_report.h"
#include "app/common/message_box.h"
#include "app/engine/detection/triggers.h"
#include "app/engine/seams/console_link.h"
#include "app/engine/seams/monitoring_engine.h"
#include "app/settings/settings.h"
#include "app/ui/forms/east_asian_font.h"
#include "app/ui/services/file_dialogs.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/forms/localise.h"
#include "app/ui/pages/page_layout.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"

namespace vorlane {
namespace {

// The message in CheckFeedName spells out the same eleven characters, so the two have to change
// together.
constexpr const char* kFeedNameCharacters = "\\/:*?#'\"<>|";

// Works on its own copy, so lowering the case leaves the caller's name alone. A com or lpt name is
// reserved only with exactly one digit behind it: COM1 is refused, while com, com10 and comx pass.
// The casts matter because the C character functions are undefined for negative char values.
bool IsReservedDeviceName(std::string lower) {
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "con" || lower == "aux" || lower == "prn" || lower == "nul") return true;
  return lower.size() == 4 && (lower.starts_with("com") || lower.starts_with("lpt")) &&
         std::isdigit(static_cast<unsigned char>(lower[3]));
}


}  // namespace

// The tests run in order and the first failure picks the message. The empty test has to come
// first, so that name[0] further down is a real character.
std::string CheckFeedName(const std::string& name) {
  if (name.empty()) return "You need to specify a camera name.";
  const std::string characters =
      "You can not use any of the following characters in the camera name:\n\\ / : * ? # ' \" < > |";
  if (name.find_first_of(kFeedNameCharacters) != std::string::npos) return characters;
  // The size counts bytes, not letters: 240 bytes pass and 241 are refused, and an accented letter
  // takes two or more bytes in UTF-8.
  if (name.size() > kMaxFeedNameLength) return "You can not have a camera name greater than 240 characters long.";
  if (!IsBareFileName(name)) return characters;
  // Bytes from 0x80 up are refused whatever the C locale says about them, so the name must start
  // with an ASCII letter or digit: cam_1 passes and _cam does not.
  if (!std::isalnum(static_cast<unsigned char>(name[0])) || static_cast<unsigned char>(name[0]) >= 0x80) {
    return "The camera name needs to start with an alphanumeric character";
  }
  if (IsReservedDeviceName(name)) {
    return "You can not use any of the following reserved names as the camera name:\nCON, AUX, COM?, LPT?, PRN, NUL";
  }
  return "";
}

// Raises before any control is made when the settings are absent; the other methods rely on this
// and use services_.settings unchecked.
ConnectSet::ConnectSet(const PageServices& services, QWidget* parent) : QWidget(parent), services_(services) {
  if (services_.settings == nullptr) RaiseError(err::kCannotCreateObject, "The connection page needs the settings");
  setObjectName("ConnectSet");
  resize(Px(9045), Px(3855));

  controller_[0] = AddPageOption(this, "Controller0", "&Standalone", TwipsRect(120, 0, 2400, 255),
                             "In this mode, Vorlane will save images locally and do any alerts.");
  network_[0] = AddPageOption(this, "Network0", "Use network &direct (Local Area Network)",
                          TwipsRect(480, 300, 5160, 255),
                          "Use a permanent connection or use a network to access your servers.");
  network_[1] = AddPageOption(this, "Network1", "&Use dialup", TwipsRect(480, 600, 1500, 255),
                          "Vorlane will do email and FTP alerts at the same time, while dialing up to the internet");
  const QString dialUpTip = "Use this connection to dial up to the internet or your servers.";
  dialUpLabel_ = AddPageLabel(this, "DialUpLabel0", "Connect&ion", TwipsRect(2000, 630, 1050, 255));
  dialUpLabel_->setToolTip(dialUpTip);
  dialUpList_ = new QComboBox(this);
  dialUpList_->setObjectName("DialUpList");
  dialUpList_->setGeometry(TwipsRect(3100, 570, 2540, 315));
  dialUpList_->setToolTip(dialUpTip);
  dialUpLabel_->setBuddy(dialUpList_);

  controller_[1] = AddPageOption(
      this, "Controller1", "&Connect to Vorlane Console", TwipsRect(120, 1020, 3000 + (IsEastAsianLocale() ? 240 : 0), 255),
      "In this mode, Vorlane will send its feed to an Vorlane Console. (This is only available in motion detection mode)");
  // Draws a rule beside each heading option, from just past the option's real text width to 5640
  // twips, at half the option's height.
  for (QRadioButton* option : controller_) {
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    const int left = option->x() + option->sizeHint().width() + Px(60);
    line->setGeometry(left, option->y() + option->height() / 2, Px(5640) - left, 2);
  }
  // All four radio buttons share one parent, so without two groups Qt would treat them as a single
  // exclusive set, and choosing a network would clear the controller choice.
  controllerGroup_ = new QButtonGroup(this);
  networkGroup_ = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) {
    // The ids equal the array indexes, which is what SelectController and SelectNetwork expect to
    // be given.
    controllerGroup_->addButton(controller_[i], i);
    networkGroup_->addButton(network_[i], i);
  }

  consoleLabels_[1] = AddPageLabel(this, "ConsoleLabel2", "Camera &name", TwipsRect(480, 1380, 1560, 255));
  nameBox_ = AddPageTextBox(this, "CameraNameBox", TwipsRect(2100, 1350, 3540, 285),
                            "The name used to identify this camera");
  consoleLabels_[1]->setToolTip(nameBox_->toolTip());
  consoleLabels_[1]->setBuddy(nameBox_);
  consoleLabels_[0] = AddPageLabel(this, "ConsoleLabel1", "C&onsole address", TwipsRect(480, 1740, 1560, 255));
  pathBox_ = AddPageTextBox(this, "ControllerPathBox", TwipsRect(2100, 1710, 3180, 285));
  consoleLabels_[0]->setBuddy(pathBox_);
  pathSelect_ = AddPageButton(this, "ControllerPathSelect", "...", TwipsRect(5340, 1710, 300, 285));

  const QString triggerTip = "Vorlane will send a trigger to the console when the trigger condition has been met.";
  consoleLabels_[2] = AddPageLabel(this, "ConsoleLabel3", "Send trigger on", TwipsRect(480, 2100, 1560, 255));
  triggerEvents_ = new NumberBox(this);
  triggerEvents_->setObjectName("ConsoleTriggerEvents");
  triggerEvents_->setGeometry(TwipsRect(2100, 2070, 800, 285));
  // The range comes from Trigger itself, so a change there reaches this box without an edit here.
  triggerEvents_->SetMax(Trigger::kMaxEvents);
  triggerEvents_->SetMin(Trigger::kMinEvents);
  consoleLabels_[3] = AddPageLabel(this, "ConsoleLabel4", "events in", TwipsRect(2960, 2100, 900, 255));
  triggerDelay_ = new NumberBox(this);
  triggerDelay_->setObjectName("ConsoleTriggerDelay");
  triggerDelay_->setGeometry(TwipsRect(3900, 2070, 800, 285));
  triggerDelay_->SetMin(1);
  consoleLabels_[4] = AddPageLabel(this, "ConsoleLabel5", "seconds", TwipsRect(4760, 2100, 900, 255));
  // Labels 2 to 4 make up the trigger sentence around the two number boxes, so they share its tip.
  for (int i = 2; i < 5; ++i) consoleLabels_[i]->setToolTip(triggerTip);
  triggerEvents_->SetToolTipText(triggerTip.toStdString());
  triggerDelay_->SetToolTipText(triggerTip.toStdString());

  allowAdmin_ = AddPageCheckBox(this, "AllowAdmin", "Allow &remote administration", TwipsRect(480, 2490, 5160, 255),
                                "Allow the console to change settings, and perform management functions.");
  saveLocally_ = AddPageCheckBox(this, "SaveLocally", "Save stills &locally if not connected to the console",
                                 TwipsRect(480, 2790, 5160, 255),
                                 "If the connection to the console is lost, save stills locally.");

  auto* picture = new QLabel(this);
  picture->setObjectName("Illustration");
  picture->setGeometry(TwipsRect(6000, 300, 2900, 3300));
  picture->setAlignment(Qt::AlignCenter);
  picture->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(64, 64).scaled(Px(1440), Px(1440), Qt::KeepAspectRatio, Qt::SmoothTransformation));

  LocaliseControls(this);

  // idClicked reports clicks by the user only, so code that checks a button must call the matching
  // Select method itself, as Load does.
  connect(controllerGroup_, &QButtonGroup::idClicked, this, [this](int id) { SelectController(id); });
  connect(networkGroup_, &QButtonGroup::idClicked, this, [this](int id) { SelectNetwork(id); });
  connect(pathSelect_, &QPushButton::clicked, this, [this] {
    // An exception must not travel out of a Qt slot, so a failure of the folder dialog ends as a
    // report here.
    try {
      pathBox_->setText(QString::fromStdString(BrowseForFolder("Select the Vorlane Console folder",
                                                               pathBox_->text().toStdString())));
    } catch (...) {
      ReportError(CurrentError(), 0, "ControllerPathSelect_Click", "ConnectSet");
    }
  });
}

std::optional<std::string> ConnectSet::Description() const {
  return "The connection settings allow Vorlane to operate either as a standalone product, or as a client "
         "connecting to an Vorlane Console, which allows centralised management and monitoring of multiple "
         "Vorlane clients.";
}

void ConnectSet::Load() {
  Settings& settings = *services_.settings;
  // Emptied first, so that loading the page twice does not list each connection twice.
  dialUpList_->clear();
  if (services_.dialer != nullptr) {
    RAS ras(*services_.dialer);
    for (const std::string& entry : ras.FillList()) dialUpList_->addItem(QString::fromStdString(entry));
  }
  // The first entry is the fallback; findText gives -1 for a stored name that is not in the list,
  // and the selection then stays on that entry.
  if (dialUpList_->count() > 0) dialUpList_->setCurrentIndex(0);
  const int stored = dialUpList_->findText(QString::fromStdString(settings.ConnectDialUpName), Qt::MatchExactly |
                                                                                               Qt::MatchCaseSensitive);
  if (stored >= 0) dialUpList_->setCurrentIndex(stored);

  pathBox_->setText(QString::fromStdString(settings.ConnectConsoleAddress));
  nameBox_->setText(QString::fromStdString(settings.ConnectCameraName));
  allowAdmin_->setChecked(settings.ConnectRemoteAdmin);
  saveLocally_->setChecked(settings.ConnectSaveLocally);
  triggerEvents_->SetValue(settings.ConnectConsoleTriggerEvents);
  triggerDelay_->SetValue(settings.ConnectConsoleTriggerDelay);
  // The console option can be picked only in motion detection, which is mode 2 here.
  controller_[1]->setEnabled(settings.DetectionMode == 2);

  const int network = settings.ConnectUseDialUp ? 1 : 0;
  network_[network]->setChecked(true);
  // The network choice has to be applied before the controller choice. In console mode
  // SelectController switches the dial-up controls off, and a later SelectNetwork(1) would switch
  // them on again.
  SelectNetwork(network);
  const int controller = settings.ConnectConsoleEnabled ? 1 : 0;
  controller_[controller]->setChecked(true);
  SelectController(controller);
}

// Index 0 is standalone and 1 is the console. Disabled controls keep their contents, so switching
// back and forth loses no input.
void ConnectSet::SelectController(int index) {
  for (QRadioButton* option : network_) option->setEnabled(index == 0);
  if (index == 0) {
    // Going back to standalone restores the dial-up controls from the network button that is still
    // checked, rather than enabling them outright.
    SelectNetwork(network_[1]->isChecked() ? 1 : 0);
  } else {
    dialUpList_->setEnabled(false);
    dialUpLabel_->setEnabled(false);
  }
  const bool console = index == 1;
  for (QLabel* label : consoleLabels_) label->setEnabled(console);
  for (QWidget* control : std::initializer_list<QWidget*>{pathBox_, pathSelect_, nameBox_, triggerEvents_,
                                                           triggerDelay_, allowAdmin_, saveLocally_}) {
    control->setEnabled(console);
  }
}

// Does not look at the controller choice, so it may have the last word only in standalone mode.
void ConnectSet::SelectNetwork(int index) {
  dialUpList_->setEnabled(index == 1);
  dialUpLabel_->setEnabled(index == 1);
}

// Returns false in every case, so that Check can show the message, move the focus and refuse in
// one return statement.
bool ConnectSet::Refuse(const std::string& message, QWidget* focus) {
  ShowMessage(message, msgbox::kOKOnly);
  focus->setFocus();
  return false;
}

// The explicit std::string picks the other overload; passing the char pointer on as it is would
// call this one again without end.
bool ConnectSet::Refuse(const char* message, QWidget* focus) { return Refuse(std::string(message), focus); }

// Judges only the mode that is chosen: standalone needs a connection name if dial-up is checked,
// and the console needs an existing folder and a usable camera name. The argument is ignored.
std::optional<bool> ConnectSet::Check(bool) {
  if (controller_[0]->isChecked()) {
    if (network_[1]->isChecked() && dialUpList_->currentText().isEmpty()) {
      return Refuse(kNeedDialUpMessage, dialUpList_);
    }
    return true;
  }
  if (!controller_[1]->isChecked()) return true;

  // An empty folder would name the root folder, where the console files do not belong.
  if (pathBox_->text().isEmpty()) return Refuse(kBadConsolePathMessage, pathBox_);
  // Changes the box itself, so that Save stores the completed form: /srv/console becomes
  // /srv/console/.
  if (!pathBox_->text().endsWith('/')) pathBox_->setText(pathBox_->text() + "/");
  bool exists = false;
  // A folder that cannot be examined counts as missing, so the user gets the same message instead
  // of an error.
  try {
    exists = FolderExists(pathBox_->text().toStdString());
  } catch (...) {
    exists = false;
  }
  if (!exists) return Refuse(kBadConsolePathMessage, pathBox_);

  // An empty answer means that the name may be used; otherwise it is the text to show.
  const std::string refusal = CheckFeedName(nameBox_->text().toStdString());
  if (!refusal.empty()) return Refuse(refusal, nameBox_);
  return true;
}

// Writes the fields of both modes, not just the chosen one, so the other mode's input survives a
// save.
void ConnectSet::Save() {
  Settings& settings = *services_.settings;
  settings.ConnectDialUpName = dialUpList_->currentText().toStdString();
  settings.ConnectConsoleAddress = pathBox_->text().toStdString();
  settings.ConnectCameraName = nameBox_->text().toStdString();
  settings.ConnectRemoteAdmin = allowAdmin_->isChecked();
  settings.ConnectSaveLocally = saveLocally_->isChecked();
  settings.ConnectConsoleTriggerEvents = triggerEvents_->Value();
  settings.ConnectConsoleTriggerDelay = triggerDelay_->Value();
  // Hands the new numbers to the live trigger too, so that it does not keep running on the old
  // ones; without triggers the settings alone change.
  if (services_.triggers != nullptr) {
    services_.triggers->ConsoleTrigger.SetTriggerEvents(settings.ConnectConsoleTriggerEvents);
    services_.triggers->ConsoleTrigger.SetTriggerDelay(settings.ConnectConsoleTriggerDelay);
  }
  settings.ConnectUseDialUp = network_[1]->isChecked();
  settings.ConnectConsoleEnabled = controller_[1]->isChecked();
  // Choosing the console also resets this setting, which belongs to another part of the settings
  // and has no control on this page.
  if (settings.ConnectConsoleEnabled) settings.TimespanSaveAs = 0;

  // Save does not run Check, so the name is tested again here before the console link is asked to
  // set its marker.
  if (services_.console != nullptr && services_.console->ConsoleLinked() &&
      IsBareFileName(settings.ConnectCameraName)) {
    // A missing engine counts as not monitoring, so the marker is then set to true.
    const bool monitoring = services_.engine != nullptr && services_.engine->State().Monitoring;
    services_.console->SetStoppedMarker(!monitoring);
  }
}

// The lambda's stated return type converts the new page to the panel pointer that the registry
// takes; the page has no Qt parent and belongs to that pointer.
void RegisterConnectPage() {
  RegisterSettingsPage("ConnectSet", [](const PageServices& services) -> std::unique_ptr<SettingsPanel> {
    return std::make_unique<ConnectSet>(services);
  });
}

}  // namespace vorlane
