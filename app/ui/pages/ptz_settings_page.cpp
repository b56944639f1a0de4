/*
 * Builds the PTZ settings page, moves its values between the controls and the settings, and
 * registers both PTZ pages. Load fills the controls, splitting the stored driver address into
 * host, user name and password, and proposes a driver when none is stored but the video source is
 * a known camera stream. The click handlers only grey controls out, with motion tracking and
 * preset cycling shutting each other off. Check is the gate for missing details, and Save does not
 * repeat its tests. Save writes the settings first and only then turns to the controller, which
 * may be absent.
 */
#include "app/ui/pages/ptz_settings_page.h"
#include "app/ui/pages/page_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>

#include <algorithm>
#include <exception>

#include "app/common/daily_log.h"
#include "app/common/message_box.h"
#include "app/engine/seams/ptz_controller.h"
#include "app/settings/settings.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/forms/localise.h"
#include "app/ui/pages/ptz_preset_page.h"
#include "app/ui/forms/twips.h"
#include "platform/core/errors.h"
#include "platform/data/propertyset.h"
#include "ptz/ptz_drivers.h"

namespace vorlane {
namespace {

// The value of DetectionMode at which motion tracking can be offered.
constexpr int32_t kMotionDetection = 2;
// Load looks this text up among the driver names, so it must match the name the driver list gives;
// without a match no row is selected.
constexpr const char* kElmo200Row = "Elmo 200 series cameras";
constexpr std::string_view kElmoStreamStart = "URL=mjpg://";
constexpr std::string_view kElmoStreamPath = "/cgi-bin/nph-pushs.cgi?1";

// Changes only the ASCII letters A to Z, whatever the locale; other bytes, including those of
// UTF-8 sequences, pass through untouched.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return text;
}


QCheckBox* AddCheck(QWidget* page, const char* name, const QString& text, QRect place) {
  auto* box = new QCheckBox(text, page);
  box->setObjectName(name);
  box->setGeometry(place);
  return box;
}

QLineEdit* AddText(QWidget* page, const char* name, QRect place) {
  auto* box = new QLineEdit(page);
  box->setObjectName(name);
  box->setGeometry(place);
  return box;
}

// A bold heading and the line after it to the page's right edge.
QFrame* AddHeading(QWidget* page, const char* name, const QString& text, int top) {
  QLabel* heading = AddPageLabel(page, name, text, Twips::ToPixels(0, top, 1200, 255));
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  // The label must have its final bold size before the line is placed, because the line starts 60
  // twips after the label's right edge.
  heading->adjustSize();
  auto* line = new QFrame(page);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  // The full page width is more than the space left of the edge; the page clips the rest until
  // resizeEvent sets the exact length.
  line->setGeometry(heading->geometry().right() + Twips::ToPixels(60), heading->y() + heading->height() / 2,
                    page->width(), 2);
  return line;
}

// The host part of an Elmo 200 series motion stream ("URL=mjpg://host/cgi-bin/nph-pushs.cgi?1..."),
// or nothing for any other source.
std::optional<std::string> ElmoStreamHost(const std::string& parameters) {
  if (!parameters.starts_with(kElmoStreamStart)) return std::nullopt;
  // The search starts after the prefix, and the whole path must be present, so other streams from
  // the same kind of URL are turned down.
  const size_t path = parameters.find(kElmoStreamPath, kElmoStreamStart.size());
  if (path == std::string::npos) return std::nullopt;
  const size_t cgi = parameters.find("/cgi-bin");
  return parameters.substr(kElmoStreamStart.size(), cgi - kElmoStreamStart.size());
}

// Missing, empty and unreadable options all give an empty address, so the page still opens with
// blank boxes; only the unreadable case is logged.
std::string StoredAddress(const std::optional<Bytes>& options) {
  if (!options || options->empty()) return "";
  PropertySet set;
  try {
    set.SetContents(*options);
  } catch (const std::exception&) {
    WriteLog("The stored PTZ driver options could not be read");
    return "";
  }
  return set.ReadString("Address");
}

}  // namespace

CameraAddress CameraAddress::Parse(const std::string& address) {
  CameraAddress parts;
  // Searching from the end lets a password contain "@". "ann:p@s:s@cam:80" splits at index 9 into
  // the host "cam:80", with the port left in it, and "ann:p@s:s", whose first colon gives the user
  // "ann" and the password "p@s:s".
  const size_t at = address.rfind('@');
  if (at == std::string::npos) {
    parts.host = address;
    return parts;
  }
  parts.host = address.substr(at + 1);
  const std::string credentials = address.substr(0, at);
  const size_t colon = credentials.find(':');
  // Without a colon the count is npos, so the whole text becomes the user name and the password
  // stays empty.
  parts.user = credentials.substr(0, colon);
  if (colon != std::string::npos) parts.password = credentials.substr(colon + 1);
  return parts;
}

std::string CameraAddress::Compose() const {
  if (user.empty() && password.empty()) return host;
  // An empty password drops its colon, giving "ann@cam". An empty user name with a password keeps
  // it, giving ":secret@cam", which Parse splits back into the same parts.
  return user + (password.empty() ? "" : ":" + password) + "@" + host;
}

// The controls are children of the page, so Qt deletes them with it. The page shows no stored
// values until Load is called.
PTZSet::PTZSet(Settings& settings, PTZController* ptz, QWidget* parent)
    : QWidget(parent), settings_(settings), ptz_(ptz) {
  setObjectName("PTZSet");
  resize(Twips::ToPixels(6495), Twips::ToPixels(3975));
  deviceLine_ = AddHeading(this, "DeviceHeading", "PTZ device", 0);
  enable_ = AddCheck(this, "EnableCheck", "&Enable PTZ control", Twips::ToPixels(120, 360, 3000, 255));
  driverLabel_ = AddPageLabel(this, "DriverLabel", "PTZ &driver", Twips::ToPixels(120, 720, 1200, 255));
  drivers_ = new QComboBox(this);
  drivers_->setObjectName("DriverList");
  drivers_->setEditable(false);
  drivers_->setGeometry(Twips::ToPixels(1440, 680, 4935, 315));
  driverLabel_->setBuddy(drivers_);
  hostLabel_ = AddPageLabel(this, "AddressLabel", "&Address", Twips::ToPixels(120, 1110, 1200, 255));
  host_ = AddText(this, "Address", Twips::ToPixels(1440, 1070, 4935, 315));
  hostLabel_->setBuddy(host_);
  userLabel_ = AddPageLabel(this, "UserLabel", "&User name", Twips::ToPixels(120, 1500, 1200, 255));
  user_ = AddText(this, "UserName", Twips::ToPixels(1440, 1460, 1935, 315));
  userLabel_->setBuddy(user_);
  passwordLabel_ = AddPageLabel(this, "PasswordLabel", "Pass&word", Twips::ToPixels(3480, 1500, 900, 255));
  password_ = AddText(this, "Password", Twips::ToPixels(4440, 1460, 1935, 315));
  password_->setEchoMode(QLineEdit::Password);
  passwordLabel_->setBuddy(password_);
  setHome_ = AddCheck(this, "SetHomeCheck", "Set current position as &Home", Twips::ToPixels(1440, 1860, 4000, 255));
  trackingLine_ = AddHeading(this, "TrackingHeading", "Tracking", 2220);
  trackMotion_ =
      AddCheck(this, "TrackMotionCheck", "&Track motion with the PTZ camera", Twips::ToPixels(120, 2580, 6000, 255));
  trackClick_ = AddCheck(this, "TrackClickCheck", "&Move PTZ camera when you click the motion window picture",
                         Twips::ToPixels(120, 2880, 6000, 255));
  cycling_ = AddCheck(this, "CyclingCheck", "Automatically &cycle between preset positions",
                      Twips::ToPixels(120, 3180, 6000, 255));
  settleLabel_ = AddPageLabel(this, "SettleLabel", "&Settle period after moving", Twips::ToPixels(120, 3540, 2200, 255));
  settle_ = new NumberBox(this);
  settle_->setObjectName("SettlePeriod");
  settle_->setGeometry(Twips::ToPixels(2400, 3500, 855, 315));
  settle_->SetMax(1000);
  framesLabel_ = AddPageLabel(this, "FramesLabel", "frames", Twips::ToPixels(3360, 3540, 900, 255));
  // The buddy is the text control inside the number box, so the label's shortcut puts the cursor
  // there.
  settleLabel_->setBuddy(settle_->TextC());

  // Translation comes before the measuring below, since a translated label can be longer. The
  // settle box then moves right if the label would reach it, and "frames" follows the box.
  LocaliseControls(this);
  settleLabel_->adjustSize();
  settle_->move(std::max(settle_->x(), settleLabel_->geometry().right() + Twips::ToPixels(60)), settle_->y());
  framesLabel_->move(settle_->geometry().right() + Twips::ToPixels(60), framesLabel_->y());
  // The clicked signal comes from the user's clicks and not from setChecked, so Load can set the
  // boxes in any order without running these handlers.
  connect(enable_, &QCheckBox::clicked, this, [this] { EnableClicked(); });
  connect(trackMotion_, &QCheckBox::clicked, this, [this] { TrackMotionClicked(); });
  connect(cycling_, &QCheckBox::clicked, this, [this] { CyclingClicked(); });
}

void PTZSet::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The heading lines, the driver list and the host box keep their left edge and stretch to the
  // page's right edge.
  for (QFrame* line : {deviceLine_, trackingLine_}) line->resize(width() - line->x(), line->height());
  for (QWidget* box : std::initializer_list<QWidget*>{drivers_, host_}) box->resize(width() - box->x(), box->height());
}

void PTZSet::Load() {
  enable_->setChecked(settings_.PTZEnabled);
  // Clearing first keeps a second Load from listing the drivers twice.
  drivers_->clear();
  const ptz::PTZDrivers list;
  int selected = -1;  // no row unless one has the stored driver
  for (const ptz::PTZDriver& driver : list) {
    // The count before the row is added is the index the row will get. Class names are compared
    // without regard to case.
    if (Lower(driver.Class()) == Lower(settings_.PTZDriver)) selected = drivers_->count();
    drivers_->addItem(QString::fromStdString(driver.Name()));
  }
  // Needed even for -1: a combo box selects its first row by itself when it is filled, which would
  // show a driver nobody chose.
  drivers_->setCurrentIndex(selected);
  CameraAddress address = CameraAddress::Parse(StoredAddress(settings_.PTZSettings));
  trackMotion_->setChecked(settings_.PTZTrackMotion);
  trackClick_->setChecked(settings_.PTZTrackClick);
  cycling_->setChecked(settings_.PTZRoaming);
  settle_->SetValue(settings_.PTZSettleDelay);
  // With no driver stored, a video source that is an Elmo 200 stream supplies the driver row and
  // the address. Only the controls change; the settings follow when the page is saved.
  if (settings_.PTZDriver.empty()) {
    if (std::optional<std::string> host = ElmoStreamHost(settings_.DriverParameters)) {
      drivers_->setCurrentIndex(drivers_->findText(kElmo200Row));
      address = CameraAddress::Parse(*host);
    }
  }
  host_->setText(QString::fromStdString(address.host));
  user_->setText(QString::fromStdString(address.user));
  password_->setText(QString::fromStdString(address.password));
  // A one-time request rather than a stored setting, so it starts cleared on each load.
  setHome_->setChecked(false);
  // Brings the enabled states into line with the values just set, as no click handler has run.
  EnableClicked();
}

// Greying out leaves the check marks and texts as they are, so switching PTZ off and on again
// loses nothing.
void PTZSet::EnableClicked() {
  const bool on = enable_->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{driverLabel_, drivers_, hostLabel_, host_, userLabel_, user_,
                                                          passwordLabel_, password_, setHome_, trackClick_, cycling_,
                                                          settleLabel_, settle_, framesLabel_}) {
    control->setEnabled(on);
  }
  trackMotion_->setEnabled(on && settings_.DetectionMode == kMotionDetection);
  // These two handlers run last because each reads the other option's check mark and settles the
  // final state of the tracking and cycling boxes.
  TrackMotionClicked();
  CyclingClicked();
}

void PTZSet::TrackMotionClicked() { cycling_->setEnabled(enable_->isChecked() && !trackMotion_->isChecked()); }

void PTZSet::CyclingClicked() {
  trackMotion_->setEnabled(enable_->isChecked() && !cycling_->isChecked() &&
                           settings_.DetectionMode == kMotionDetection);
}

// With PTZ off nothing is checked, so incomplete details can be kept. Otherwise the first fault
// found, driver before address, gives false. The user name and password may be empty.
std::optional<bool> PTZSet::Check(bool setFocus) {
  if (!enable_->isChecked()) return true;
  QWidget* fault = nullptr;
  const char* message = nullptr;
  if (drivers_->currentIndex() < 0) {
    fault = drivers_;
    message = kSelectPTZDriver;
  } else if (host_->text().trimmed().isEmpty()) {
    fault = host_;
    message = kEnterPTZAddress;
  }
  if (fault == nullptr) return true;
  // With setFocus the faulty control only gets the focus; without it the message is shown first
  // and the focus moves after it is closed.
  if (setFocus) {
    fault->setFocus();
  } else {
    ShowMessage(message, msgbox::kOKOnly);
    fault->setFocus();
  }
  return false;
}

void PTZSet::Save() {
  settings_.PTZEnabled = enable_->isChecked();
  const int row = drivers_->currentIndex();
  // Item counts from 1 and the combo box from 0. The list is created anew here, so its order must
  // be the one Load used to fill the rows.
  settings_.PTZDriver = row < 0 ? std::string() : ptz::PTZDrivers().Item(row + 1).Class();
  const CameraAddress address{host_->text().toStdString(), user_->text().toStdString(), password_->text().toStdString()};
  // The set starts empty and replaces the stored options as a whole, so "Address" is the only
  // option left after a save.
  PropertySet options;
  options.WriteProperty("Address", PropertyValue::String(address.Compose()));
  settings_.PTZSettings = options.Contents();
  settings_.PTZTrackMotion = trackMotion_->isChecked();
  settings_.PTZTrackClick = trackClick_->isChecked();
  settings_.PTZRoaming = cycling_->isChecked();
  settings_.PTZSettleDelay = settle_->Value();
  // Without a controller the page still stores everything above; only the connection and the home
  // position are skipped.
  if (ptz_ == nullptr) return;
  // Called after the settings are written and also when PTZ is off. The connection is tested only
  // afterwards.
  ptz_->CheckController();
  if (!settings_.PTZEnabled) return;
  if (ptz_->Connected()) {
    // The home position comes from the live camera, so it can be taken only while connected. A
    // failed read is logged and does not stop the save.
    if (setHome_->isChecked()) {
      try {
        settings_.PTZHomePan = ptz_->Pan();
        settings_.PTZHomeTilt = ptz_->Tilt();
      } catch (const std::exception& e) {
        WriteLog(std::string("The PTZ camera's position could not be read: ") + e.what());
      }
    }
  } else {
    // The settings are already stored at this point, so the message reports the connection and
    // undoes nothing.
    ShowMessage(
        "There was an error connecting to the PTZ device.\r\nThis could be because you have the wrong details or you "
        "don't have permission.",
        msgbox::kCritical);
  }
}

void RegisterPTZPages() {
  RegisterSettingsPage("PTZSet", [](const PageServices& services) -> std::unique_ptr<SettingsPanel> {
    // PTZSet keeps a reference to the settings and cannot exist without them. A null controller is
    // accepted.
    if (services.settings == nullptr) RaiseError(err::kCannotCreateObject, "The PTZ pages need the settings");
    return std::make_unique<PTZSet>(*services.settings, services.ptz);
  });
  RegisterSettingsPage("PTZPresetSet", [](const PageServices& services) -> std::unique_ptr<SettingsPanel> {
    if (services.settings == nullptr) RaiseError(err::kCannotCreateObject, "The PTZ pages need the settings");
    return std::make_unique<PTZPresetSet>(*services.settings, services.ptz);
  });
}

}  // namespace vorlane
