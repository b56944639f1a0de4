/*
 * Runs one settings page inside a fixed-size dialog with a title, a description and a strip of
 * buttons. A new form is empty until Load creates the page by name, hooks up its callbacks, lets
 * it load and sizes the window around it. OK takes the page through Check and Save and then saves
 * the settings, while Cancel closes without saving. The window deletes itself once finished, so a
 * pointer to it must not be kept beyond that.
 */
#include "app/ui/pages/settings_form.h"
#include "app/ui/pages/page_layout.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "app/common/error_report.h"
#include "app/engine/seams/main_window_control.h"
#include "app/settings/settings.h"
#include "app/ui/kit/help_link.h"
#include "app/ui/pages/modal_runner.h"
#include "app/ui/forms/twips.h"
#include "platform/core/errors.h"
#include "platform/text/text_compare.h"

namespace vorlane {
namespace {

// Places and sizes of the frame, in twips.
constexpr double kMargin = 120;
constexpr double kTitleTop = 120;
constexpr double kDescriptionTop = 480;
constexpr double kStripHeight = 375;
constexpr double kButtonWidth = 855;
constexpr double kTestLeft = 960;
constexpr double kOKLeft = 1920;
constexpr double kCancelLeft = 2880;
constexpr double kHelpLinkPlace = 60;

// An optional member that fails counts as absent.
template <class F>
auto Optional(F&& member) -> decltype(member()) {
  try {
    return member();
  } catch (...) {
    return std::nullopt;
  }
}


}  // namespace

SettingsForm::SettingsForm(PageServices services, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      services_(services) {
  setObjectName(kObjectName);
  titleLabel_ = new QLabel("Title goes here", this);
  titleLabel_->setObjectName("TitleLabel");
  titleLabel_->setTextFormat(Qt::PlainText);
  QFont bold = titleLabel_->font();
  bold.setPointSizeF(12);
  bold.setBold(true);
  titleLabel_->setFont(bold);
  titleLabel_->move(Px(kMargin), Px(kTitleTop));

  descriptionLabel_ = new QLabel("Description goes here", this);
  descriptionLabel_->setObjectName("DescriptionLabel");
  descriptionLabel_->setTextFormat(Qt::PlainText);
  descriptionLabel_->setWordWrap(true);
  QFont plain = descriptionLabel_->font();
  plain.setPointSizeF(8.25);
  descriptionLabel_->setFont(plain);
  descriptionLabel_->move(Px(kMargin), Px(kDescriptionTop));

  buttons_ = new QWidget(this);
  buttons_->setObjectName("Buttons");
  buttons_->resize(Px(kCancelLeft + kButtonWidth), Px(kStripHeight));
  helpLink_ = new HelpLink(buttons_);
  helpLink_->setObjectName("HelpLink1");
  helpLink_->move(Px(kHelpLinkPlace), Px(kHelpLinkPlace));
  testButton_ = new QPushButton("&Test", buttons_);
  testButton_->setObjectName("TestButton");
  testButton_->setGeometry(Twips::ToPixels(kTestLeft, 0, kButtonWidth, kStripHeight));
  okButton_ = new QPushButton("OK", buttons_);
  okButton_->setObjectName("OKButton");
  okButton_->setGeometry(Twips::ToPixels(kOKLeft, 0, kButtonWidth, kStripHeight));
  okButton_->setDefault(true);
  cancelButton_ = new QPushButton("Cancel", buttons_);
  cancelButton_->setObjectName("CancelButton");
  cancelButton_->setGeometry(Twips::ToPixels(kCancelLeft, 0, kButtonWidth, kStripHeight));
  // Buttons in a dialog are auto-default unless told otherwise, and a focused one would then take
  // Enter away from OK.
  for (QPushButton* button : {testButton_, cancelButton_}) button->setAutoDefault(false);

  connect(testButton_, &QPushButton::clicked, this, &SettingsForm::TestClicked);
  connect(okButton_, &QPushButton::clicked, this, &SettingsForm::OKClicked);
  // Cancel, Esc and the close box end in reject: closed without saving.
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  // deleteLater waits for the event loop, so the handler that closed the window can still return
  // through it.
  connect(this, &QDialog::finished, this, &QObject::deleteLater);
}

// Load makes the page's widget a child of this window while page_ owns the page. Destroying it
// through page_ takes it off the child list, so Qt doesn't delete it again.
SettingsForm::~SettingsForm() {
  // The page goes before the window's other children.
  page_.reset();
}

void SettingsForm::Load(const std::string& page, int32_t modal) {
  page_ = CreateSettingsPage(page, services_);
  if (!page_ || page_->Widget() == nullptr) RaiseError(err::kCannotCreateObject, "No settings page " + page);
  QWidget* widget = page_->Widget();
  widget->setParent(this);
  widget->setObjectName("Control");
  page_->SetState = [this](const std::string& item, bool state) { OnSetState(item, state); };
  page_->Unload = [this] { reject(); };

  // LayOut needs the description and the final button strip from here, and the size the page has
  // after its own Load, which fixes the order of these three calls.
  ReadOptionalMembers(page);
  page_->Load();
  LayOut();
  widget->show();
  // The page follows the title in the tab order, before the buttons.
  setTabOrder(widget, okButton_);
  if (modal == 1) {
    RunModal(*this, "Settings page " + page + " refused without a display");
  } else {
    show();
  }
}

void SettingsForm::ReadOptionalMembers(const std::string& key) {
  std::optional<std::string> title = Optional([this] { return page_->Title(); });
  if (!title || title->empty()) {
    titleLabel_->setText(QString::fromStdString(key));
    setWindowTitle(QString::fromStdString("Vorlane - " + key));
  } else {
    titleLabel_->setText(QString::fromStdString(*title));
    setWindowTitle(QString::fromStdString("Vorlane - " + *title));
  }
  // An empty description counts as present: it clears the label, and LayOut then leaves a smaller
  // gap.
  if (std::optional<std::string> description = Optional([this] { return page_->Description(); }))
    descriptionLabel_->setText(QString::fromStdString(*description));
  if (std::optional<int32_t> help = Optional([this] { return page_->HelpID(); })) helpContextID_ = *help;
  setProperty("HelpContextID", helpContextID_);  // where F1 and "More info..." look when the page has no own help
  std::optional<bool> test = Optional([this] { return page_->TestButton(); });
  showTest_ = test.value_or(false);
  if (!showTest_) {
    // The buttons stay packed to the right: OK takes Test's place, Cancel OK's.
    cancelButton_->move(okButton_->pos());
    // Has to come after Cancel has read OK's old place. OK goes from 1920 to 960, Cancel from 2880
    // to 1920, and the strip shrinks from 3735 to 2775 twips.
    okButton_->move(testButton_->pos());
    testButton_->hide();
    buttons_->resize(Px(kOKLeft + kButtonWidth), buttons_->height());
  }
}

// Works downwards in twips, converting measured pixels back so they add up with the constants.
// Rounding aside, a page of 3375 by 1005 with an empty description gives a client width of 3615,
// the page at 480 + 60 = 540, the strip at 540 + 1005 + 120 = 1665 and a height of 1665 + 375 +
// 120 = 2160.
void SettingsForm::LayOut() {
  titleLabel_->adjustSize();
  QWidget* widget = page_->Widget();
  const double pageWidth = Twips::FromPixels(widget->width());
  const double pageHeight = Twips::FromPixels(widget->height());
  const double clientWidth = pageWidth + 2 * kMargin;

  const int descriptionWidth = Px(clientWidth - 2 * kMargin);
  descriptionLabel_->resize(descriptionWidth, descriptionLabel_->heightForWidth(descriptionWidth));
  const double descriptionTop = Twips::FromPixels(descriptionLabel_->y());
  const double pageTop = descriptionLabel_->text().isEmpty()
                             ? descriptionTop + 60
                             : descriptionTop + Twips::FromPixels(descriptionLabel_->height()) + kMargin;
  widget->move(Px(kMargin), Px(pageTop));

  const double stripWidth = Twips::FromPixels(buttons_->width());
  const double stripTop = pageTop + pageHeight + kMargin;
  buttons_->move(Px(clientWidth - stripWidth - kMargin), Px(stripTop));
  const double clientHeight = stripTop + kStripHeight + kMargin;
  setFixedSize(Px(clientWidth), Px(clientHeight));
  PlaceHelpLink();
}

// Asks isVisibleTo because LayOut runs before the form is shown, when isVisible would be false
// even for a Test button in use.
void SettingsForm::PlaceHelpLink() {
  // The link ends left of the first button; a text wider than the strip's room reaches out of the
  // strip to the left instead of under the buttons.
  const int firstButton = (testButton_->isVisibleTo(this) ? testButton_ : okButton_)->x();
  // With OK first at 960 twips, a link 700 wide gives 200 and fits; one 1000 wide gives -100 and
  // moves out to the form.
  const int left = firstButton - Px(kHelpLinkPlace) - helpLink_->width();
  if (left >= Px(kHelpLinkPlace)) {
    helpLink_->move(Px(kHelpLinkPlace), Px(kHelpLinkPlace));
    return;
  }
  // A new parent hides the link and makes its coordinates the form's, hence the strip's x and y in
  // the move and the show after it.
  helpLink_->setParent(this);
  helpLink_->move(std::max(0, buttons_->x() + left), buttons_->y() + Px(kHelpLinkPlace));
  helpLink_->show();
}

void SettingsForm::Activate() {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void SettingsForm::TestClicked() {
  try {
    page_->Test();
  } catch (...) {
    ReportError(CurrentError(), 0, "TestButton_Click", "SettingsForm");
  }
}

// Each step runs only if those before it succeeded, and an error is reported with the window left
// open. An empty optional is not equal to false, which is how a page without Check gets through.
void SettingsForm::OKClicked() {
  if (!page_) return;
  ProcedureTrap trap{"OKButton_Click", "SettingsForm"};
  try {
    trap.Step(1);
    // A page without Check passes; a Check that fails with an error does not.
    if (page_->Check(false) == false) return;
    trap.Step(2);
    page_->Save();
    trap.Step(3);
    if (services_.main != nullptr) {
      services_.main->UpdateButtons();
      services_.main->UpdateTitle();
    }
    trap.Step(4);
    if (services_.settings != nullptr) services_.settings->Save();
  } catch (...) {
    trap.Report();
    return;
  }
  accept();
}

// Names match in any ASCII case and unknown ones are ignored. Setting "form" to false disables the
// whole window, its buttons included, until it is set back.
void SettingsForm::OnSetState(const std::string& item, bool state) {
  const std::string lower = LowerAscii(item);
  if (lower == "default") {
    okButton_->setDefault(state);
  } else if (lower == "test") {
    testButton_->setEnabled(state);
  } else if (lower == "form") {
    setEnabled(state);
  }
}

// Returns null for an unregistered name. The new form has no parent and no page yet, so the caller
// has to go on with Load.
SettingsPageHost* PageHostFactory::CreateHost(const std::string& page) {
  if (!IsSettingsPageRegistered(page)) return nullptr;
  return new SettingsForm(services_);
}

}  // namespace vorlane
