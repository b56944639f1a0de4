/*
 * Builds two settings pages, one for the embedded HTTP server and one for the values that page
 * templates use, and moves their values between the controls and the shared Settings object. Each
 * page's constructor only lays out controls and wires signals; Load must run before the fields
 * show stored values, and nothing reaches Settings until Save. On the server page the tick boxes
 * drive which controls are enabled, and edits to the address or port rewrite the caption of the
 * link while its target stays on the stored server. The pages become available once
 * RegisterWebPages has handed their factories to the page registry.
 */
#include "app/ui/pages/web_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>
#include <utility>

#include "app/common/message_box.h"
#include "app/engine/seams/web_server.h"
#include "app/settings/settings.h"
#include "app/ui/forms/east_asian_font.h"
#include "app/ui/kit/color_select.h"
#include "app/ui/kit/hyper_link.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/forms/localise.h"
#include "app/ui/pages/page_layout.h"
#include "platform/core/errors.h"
#include "platform/net/net.h"

namespace vorlane {
namespace {

// Both constructors call this for the check alone and drop the result. Load and Save then
// dereference services_.settings without testing it, so a page must not get past construction with
// a null pointer.
Settings& RequiredSettings(const PageServices& services) {
  if (services.settings == nullptr) RaiseError(err::kCannotCreateObject, "The page needs the settings");
  return *services.settings;
}

QLabel* AddWrappedLabel(QWidget* page, const char* name, const QString& text, QRect place) {
  QLabel* label = AddPageLabel(page, name, text, place);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

}  // namespace

std::string BareServerAddress(const std::string& text) { return text.substr(0, text.find(' ')); }

std::string ViewerAddress(const std::string& addressText, int32_t port) {
  std::string host = BareServerAddress(addressText);
  if (host.empty() || host == "0.0.0.0") host = "your-internet-address";
  if (host == "127.0.0.1") host = "localhost";
  return "http://" + host + (port != 80 ? ":" + std::to_string(port) : "") + "/";
}

// The settings check comes first, before any control is made. Controls are placed at fixed
// positions, and the page holds no values until Load fills it.
HTTPServerSet::HTTPServerSet(const PageServices& services, QWidget* parent) : QWidget(parent), services_(services) {
  RequiredSettings(services_);
  setObjectName("HTTPServerSet");
  resize(Px(7935), Px(3870));
  // With an East Asian locale the address and port boxes move right by 120 units, leaving more
  // room for the label before them; the other controls keep their place.
  const int shift = IsEastAsianLocale() ? 120 : 0;
  AddPageHeading(this, "ServerHeading", "HTTP server ", 0, 0);
  enableServer_ = AddPageCheckBox(this, "EnableServer", "&Enable embedded HTTP server", TwipsRect(120, 300, 4000, 255));
  // The doubled ampersand shows as one "&" in the label, while the single one before "listen"
  // makes L the shortcut key. That key reaches the address box through setBuddy below.
  labels_[0] = AddPageLabel(this, "HTTPServerLabel1", "Address && port to &listen on", TwipsRect(360, 630, 2400, 255));
  address_ = new QComboBox(this);
  address_->setObjectName("ServerAddress");
  address_->setEditable(true);
  address_->setGeometry(TwipsRect(2880 + shift, 600, 3300, 315));
  labels_[0]->setBuddy(address_);
  port_ = new NumberBox(this);
  port_->setObjectName("ServerPort");
  port_->setGeometry(TwipsRect(6300 + shift, 600, 1000, 315));
  port_->SetMax(65535);
  port_->SetMin(1);
  labels_[1] = AddWrappedLabel(this, "HTTPServerLabel3",
                               "If you wish you can use a different port from the default setting of 80. If you set a "
                               "different port then external users can view the view images by entering the following:",
                               TwipsRect(360, 960, 7500, 600));
  url_ = new HyperLink("URL", this);
  url_->setObjectName("URL");
  url_->setGeometry(TwipsRect(360, 1590, 7500, 255));
  labels_[2] = AddWrappedLabel(this, "HTTPServerLabel4",
                               "The internet address is the one allocated to you by your ISP, and port is the value "
                               "set above.",
                               TwipsRect(360, 1890, 7500, 420));
  AddPageHeading(this, "AuthHeading", "Authentication ", 0, 2370);
  enablePassword_ = AddPageCheckBox(this, "EnablePassword", "&Require a password to view the server",
                                    TwipsRect(120, 2670, 4000, 255));
  labels_[3] = AddPageLabel(this, "HTTPServerLabel6", "&User name", TwipsRect(360, 3030, 1100, 255));
  username_ = AddPageTextBox(this, "ServerUsername", TwipsRect(1500, 3000, 2000, 285));
  labels_[3]->setBuddy(username_);
  labels_[4] = AddPageLabel(this, "HTTPServerLabel7", "&Password", TwipsRect(3700, 3030, 1000, 255));
  password_ = AddPageTextBox(this, "ServerPassword", TwipsRect(4700, 3000, 2000, 285));
  password_->setEchoMode(QLineEdit::Password);
  labels_[4]->setBuddy(password_);
  labels_[5] = AddWrappedLabel(this, "HTTPServerLabel8",
                               "If you enable the security options then any visitor to the page will have to enter a "
                               "username and password before they see any images.",
                               TwipsRect(360, 3360, 7500, 480));

  LocaliseControls(this);
  // Qt emits clicked for user action but not for setChecked, so these two handlers stay silent
  // while Load fills the page, and Load has to call the rules itself.
  connect(enableServer_, &QCheckBox::clicked, this, [this] { ApplyServerRule(); });
  connect(enablePassword_, &QCheckBox::clicked, this, [this] { ApplyPasswordRule(); });
  // Typing raises editTextChanged, and choosing a list entry raises activated. The handler only
  // recomputes a caption, so running it twice for one pick does no harm.
  connect(address_, &QComboBox::editTextChanged, this, [this] { UpdateURLPreview(); });
  connect(address_, &QComboBox::activated, this, [this] { UpdateURLPreview(); });
  connect(port_, &NumberBox::Change, this, [this] { UpdateURLPreview(); });
}

// Rebuilds the address list on each call, so local addresses are read afresh and repeated loads do
// not pile up duplicates. The stored address goes in as edit text and need not match a list entry.
// Filling the combo box already triggers the preview several times with half-loaded values, which
// is why the caption is set again at the end.
void HTTPServerSet::Load() {
  const Settings& settings = *services_.settings;
  address_->clear();
  address_->addItem("0.0.0.0 (All interfaces)");
  address_->addItem("127.0.0.1 (Local machine only)");
  std::vector<std::string> addresses;
  LocalAddresses(addresses);
  for (const std::string& address : addresses) address_->addItem(QString::fromStdString(address));
  enableServer_->setChecked(settings.ServerHTTPEnabled);
  ApplyServerRule();
  address_->setEditText(QString::fromStdString(settings.ServerHTTPAddress));
  port_->SetValue(settings.ServerHTTPPort);
  enablePassword_->setChecked(settings.ServerHTTPViewAuthEnabled);
  ApplyPasswordRule();
  username_->setText(QString::fromStdString(settings.ServerHTTPViewAuthUsername));
  password_->setText(QString::fromStdString(settings.ServerHTTPViewAuthPassword));
  // The link opens the server as it runs, until the new settings are saved.
  const std::string stored = ViewerAddress(settings.ServerHTTPAddress, settings.ServerHTTPPort);
  url_->SetCaption(stored);
  std::string target = stored;
  const std::string placeholder = "your-internet-address";
  if (const size_t at = target.find(placeholder); at != std::string::npos) target.replace(at, placeholder.size(), "localhost");
  url_->SetURL(target);
}

// The loop includes the password tick box, and ApplyPasswordRule reads that box's enabled state,
// so it must run after the loop. Called first, it would leave the credential fields following the
// previous server state.
void HTTPServerSet::ApplyServerRule() {
  const bool on = enableServer_->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{labels_[0], address_, port_, labels_[1], url_, labels_[2],
                                                           enablePassword_}) {
    control->setEnabled(on);
  }
  ApplyPasswordRule();
  UpdateURLPreview();
}

// Credentials can be edited only when the tick box is both enabled and ticked. Switching the
// server off therefore greys them out but keeps the tick and the text, and switching it on again
// brings them back.
void HTTPServerSet::ApplyPasswordRule() {
  const bool on = enablePassword_->isEnabled() && enablePassword_->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{labels_[3], username_, labels_[4], password_, labels_[5]}) {
    control->setEnabled(on);
  }
}

// Changes the caption and leaves the URL alone, so a click still opens the address set by the last
// Load, even while unsaved edits are shown.
void HTTPServerSet::UpdateURLPreview() {
  url_->SetCaption(ViewerAddress(address_->currentText().toStdString(), port_->Value()));
}

// With the server off the page passes whatever the fields hold. Otherwise the first failing test
// picks both message and control: with an address present, the password box ticked and both
// credentials empty, the user name is reported and the password is not looked at.
std::optional<bool> HTTPServerSet::Check(bool setFocus) {
  if (!enableServer_->isChecked()) return true;
  const char* message = nullptr;
  QWidget* control = nullptr;
  if (address_->currentText().isEmpty()) {
    message = kNeedListenAddressMessage;
    control = address_;
  } else if (enablePassword_->isChecked() && username_->text().isEmpty()) {
    message = kNeedViewerCredentialsMessage;
    control = username_;
  } else if (enablePassword_->isChecked() && password_->text().isEmpty()) {
    message = kNeedViewerCredentialsMessage;
    control = password_;
  } else {
    return true;
  }
  // One call either moves the focus or shows the message, never both. A caller that wants both has
  // to call twice, and the result is false each time.
  if (setFocus) {
    control->setFocus();
  } else {
    ShowMessage(message, msgbox::kOKOnly);
  }
  return false;
}

// Writes without validating, so the rules in Check count only if the caller runs it beforehand.
// The user name and password are stored even when their box is unticked, which lets them reappear
// at the next Load.
void HTTPServerSet::Save() {
  Settings& settings = *services_.settings;
  settings.ServerHTTPEnabled = enableServer_->isChecked();
  settings.ServerHTTPAddress = BareServerAddress(address_->currentText().toStdString());
  settings.ServerHTTPPort = port_->Value();
  settings.ServerHTTPViewAuthEnabled = enablePassword_->isChecked();
  settings.ServerHTTPViewAuthUsername = username_->text().toStdString();
  settings.ServerHTTPViewAuthPassword = password_->text().toStdString();
  // Comes after all the assignments so that the settings are complete when the server is told to
  // check itself. Without a web service the values are just stored.
  if (services_.web != nullptr) services_.web->CheckServer();
}

HTMLSet::HTMLSet(const PageServices& services, QWidget* parent) : QWidget(parent), services_(services) {
  RequiredSettings(services_);
  setObjectName("HTMLSet");
  resize(Px(6495), Px(2445));
  AddPageHeading(this, "ContentsHeading", "HTML page contents", 0, 0);
  struct Row {
    const char* name;
    const char* label;
    QLineEdit** box;
  };
  // Each row carries the address of the member it fills, so the loop can create the text box and
  // assign title_, location_ and the others in one place. A new text field needs one more entry
  // here, plus its lines in Load and Save.
  const Row rows[] = {{"PageTitle", "Page title", &title_},
                      {"PageLocation", "Location", &location_},
                      {"PageHomeURL", "Home page URL", &homeURL_},
                      {"PageHomeLabel", "Home page label", &homeLabel_},
                      {"PageImageURL", "Title graphic URL", &imageURL_}};
  int top = 300;
  for (const Row& row : rows) {
    QLabel* label = AddPageLabel(this, (std::string(row.name) + "Label").c_str(), row.label,
                                 TwipsRect(120, top + 30, 1700, 255));
    *row.box = AddPageTextBox(this, row.name, TwipsRect(1920, top, 4575, 285));
    label->setBuddy(*row.box);
    top += 345;
  }
  background_ = new ColorSelect(this);
  background_->setObjectName("PageBackground");
  foreground_ = new ColorSelect(this);
  foreground_->setObjectName("PageForeground");
  borderSize_ = new NumberBox(this);
  borderSize_->setObjectName("PageBorderSize");
  LocaliseControls(this);
  // The last row runs left to right, each label as wide as its text.
  const std::pair<const char*, QWidget*> lastRow[] = {
      {"Background colour", background_}, {"Foreground colour", foreground_}, {"Border size", borderSize_}};
  // Runs as a cursor in pixels: each label starts at left, its control follows after a gap of 60
  // units, and the next label after another 150. The label must be sized before its width is read,
  // otherwise the control would be placed by a width that does not fit the text. top is 2025 here,
  // 300 plus five rows of 345.
  int left = Px(120);
  for (const auto& [text, control] : lastRow) {
    QLabel* label = AddPageLabel(this, (control->objectName() + "Label").toUtf8().constData(), text, {});
    label->adjustSize();
    label->move(left, Px(top + 30));
    left += label->width() + Px(60);
    const int controlWidth = control == borderSize_ ? Px(795) : Px(510);
    control->setGeometry(left, Px(top), controlWidth, control == borderSize_ ? Px(285) : Px(270));
    left += controlWidth + Px(150);
  }
  // Wide label text can push the row past the designed width, so the page grows to fit; it never
  // becomes narrower than before.
  resize(std::max(width(), left), height());
}

std::optional<std::string> HTMLSet::Description() const {
  return "This allows you to enter information that will be displayed on your web camera page.  As some of the "
         "supplied templates do not use all this information, use the preview button to see how your finished page "
         "will look.\n\nVorlane is very flexible in creating web page HTML, for more information please read the help "
         "file.";
}

void HTMLSet::Load() {
  const Settings& settings = *services_.settings;
  title_->setText(QString::fromStdString(settings.TemplateTitle));
  location_->setText(QString::fromStdString(settings.TemplateLocation));
  homeURL_->setText(QString::fromStdString(settings.TemplateHomepageURL));
  homeLabel_->setText(QString::fromStdString(settings.TemplateHomepageLabel));
  imageURL_->setText(QString::fromStdString(settings.TemplateImageURL));
  background_->SetColor(settings.TemplateBackColour);
  foreground_->SetColor(settings.TemplateForeColour);
  borderSize_->SetValue(settings.TemplateBorderSize);
}

void HTMLSet::Save() {
  Settings& settings = *services_.settings;
  settings.TemplateTitle = title_->text().toStdString();
  settings.TemplateLocation = location_->text().toStdString();
  settings.TemplateHomepageURL = homeURL_->text().toStdString();
  settings.TemplateHomepageLabel = homeLabel_->text().toStdString();
  settings.TemplateImageURL = imageURL_->text().toStdString();
  settings.TemplateBackColour = background_->Color();
  settings.TemplateForeColour = foreground_->Color();
  settings.TemplateBorderSize = borderSize_->Value();
}

// Unlike the server page, this one paints the given colour itself.
bool HTMLSet::SetBackColor(uint32_t colour) {
  PaintPageBackground(this, colour);
  return true;
}

// Only factories are registered here; a page object is made when one is called, and the caller
// owns it through the unique_ptr.
void RegisterWebPages() {
  RegisterSettingsPage("HTTPServerSet", [](const PageServices& services) -> std::unique_ptr<SettingsPanel> {
    return std::make_unique<HTTPServerSet>(services);
  });
  RegisterSettingsPage("HTMLSet", [](const PageServices& services) -> std::unique_ptr<SettingsPanel> {
    return std::make_unique<HTMLSet>(services);
  });
}

}  // namespace vorlane
