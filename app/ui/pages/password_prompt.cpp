/*
 * Shows a modal prompt and compares what was typed with the expected user name and password.
 * Prompt lays the window out, stores the expected values, runs the dialog through RunModal and
 * returns accepted_. OKClicked alone sets that flag, after both entries match; a mismatch leaves
 * the dialog open for another try. One window can serve several Prompt calls, since each call lays
 * it out again and resets its state.
 */
#include "app/ui/pages/password_prompt.h"
#include "app/ui/pages/page_layout.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/common/message_box.h"
#include "app/ui/forms/east_asian_font.h"
#include "app/ui/forms/localise.h"
#include "app/ui/pages/modal_runner.h"
#include "app/ui/forms/twips.h"

namespace vorlane {
namespace {

// Places and sizes in twips.
constexpr double kMargin = 120;
constexpr double kClientWidth = 3855;
constexpr double kCaptionWidth = 3615;
constexpr double kRowLabelWidth = 900;
constexpr double kBoxLeft = 1080;
constexpr double kBoxWidth = 2655;
constexpr double kBoxHeight = 285;
constexpr double kButtonWidth = 975;
constexpr double kButtonHeight = 375;
constexpr double kOKLeft = 1680;
constexpr double kCancelLeft = 2760;

constexpr const char* kRefusal = "The password is incorrect. Please try again.";
constexpr const char* kRefusalJapanese =
    "\u30D1\u30B9\u30EF\u30FC\u30C9\u304C\u9593\u9055\u3063\u3066\u3044\u307E\u3059\u3002"
    "\u3082\u3046\u4E00\u5EA6\u5165\u308C\u76F4\u3057\u3066\u304F\u3060\u3055\u3044\u3002";

// Selects the language of the field labels, the buttons and the refusal message.
bool Japanese() { return UserLocaleId(QLocale()) == kLocaleJapanese; }


}  // namespace

PasswordPrompt::PasswordPrompt(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(kObjectName);
  setWindowTitle("Enter the password");
  const bool japanese = Japanese();
  // LayOut replaces this text with the caption, or hides the label when there is none.
  labels_[0] = new QLabel("You need to enter a username and password to use this feature.", this);
  labels_[0]->setObjectName("Label0");
  labels_[0]->setWordWrap(true);
  // Plain text keeps a caption with angle brackets from being read as markup.
  labels_[0]->setTextFormat(Qt::PlainText);
  labels_[1] = new QLabel(japanese ? "\u30E6\u30FC\u30B6\u30FC\u540D" : "&Username", this);
  labels_[1]->setObjectName("Label1");
  labels_[2] = new QLabel(japanese ? "\u30D1\u30B9\u30EF\u30FC\u30C9" : "&Password", this);
  labels_[2]->setObjectName("Label2");
  userName_ = new QLineEdit(this);
  userName_->setObjectName("UsernameBox");
  labels_[1]->setBuddy(userName_);
  password_ = new QLineEdit(this);
  password_->setObjectName("PasswordBox");
  password_->setEchoMode(QLineEdit::Password);
  labels_[2]->setBuddy(password_);
  ok_ = new QPushButton(japanese ? "\u306F\u3044\u3000" : "OK", this);
  ok_->setObjectName("OKButton");
  ok_->setDefault(true);
  cancel_ = new QPushButton(japanese ? "\u30AD\u30E3\u30F3\u30BB\u30EB" : "Cancel", this);
  cancel_->setObjectName("CancelButton");
  // Without this, Cancel would become the default button while it has the focus, and Enter would
  // press it.
  cancel_->setAutoDefault(false);
  LocaliseControls(this);
  connect(ok_, &QPushButton::clicked, this, &PasswordPrompt::OKClicked);
  // Cancel, Esc and the close box reject: the prompt answers false.
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// Stacks the visible rows from the top in twips and fits the window to them. Without a caption but
// with a user name, the user row is at 120, the password row at 120 + 285 + 120 = 525, the buttons
// at 930, and the window is 930 + 375 + 120 = 1425 high. Without the user name the password row
// moves up to 120 and the height falls to 1020.
void PasswordPrompt::LayOut(bool askUserName, const std::string& caption) {
  double captionTop = 0;
  double captionHeight = 0;
  if (!caption.empty()) {
    captionTop = kMargin;
    labels_[0]->setText(QString::fromStdString(caption));
    const int width = Px(kCaptionWidth);
    // The height depends on how the caption wraps at this width, so the text has to be set first.
    labels_[0]->setGeometry(Px(kMargin), Px(captionTop), width, labels_[0]->heightForWidth(width));
    // Converted back to twips because the rows below are added up in twips.
    captionHeight = Twips::FromPixels(labels_[0]->height());
    labels_[0]->show();
  } else {
    labels_[0]->hide();
    labels_[0]->setGeometry(Px(kMargin), 0, Px(kCaptionWidth), 0);
  }
  double passwordTop = captionTop + captionHeight + kMargin;
  if (askUserName) {
    const double userTop = passwordTop;
    userName_->setGeometry(Twips::ToPixels(kBoxLeft, userTop, kBoxWidth, kBoxHeight));
    labels_[1]->setGeometry(Twips::ToPixels(kMargin, userTop, kRowLabelWidth, kBoxHeight));
    userName_->show();
    labels_[1]->show();
    // Only a shown user row pushes the password row down; otherwise it takes that place.
    passwordTop = userTop + kBoxHeight + kMargin;
  } else {
    userName_->hide();
    labels_[1]->hide();
  }
  password_->setGeometry(Twips::ToPixels(kBoxLeft, passwordTop, kBoxWidth, kBoxHeight));
  labels_[2]->setGeometry(Twips::ToPixels(kMargin, passwordTop, kRowLabelWidth, kBoxHeight));
  const double buttonTop = passwordTop + kBoxHeight + kMargin;
  ok_->setGeometry(Twips::ToPixels(kOKLeft, buttonTop, kButtonWidth, kButtonHeight));
  cancel_->setGeometry(Twips::ToPixels(kCancelLeft, buttonTop, kButtonWidth, kButtonHeight));
  // Set on each call, as the height changes with the caption and the user row.
  setFixedSize(Px(kClientWidth), Px(buttonTop + kButtonHeight + kMargin));
}

bool PasswordPrompt::Prompt(const std::string& userName, const std::string& password, const std::string& caption) {
  // An empty user name hides its row, and OKClicked then skips that comparison.
  LayOut(!userName.empty(), caption);
  expectedUserName_ = userName;
  expectedPassword_ = password;
  // Cleared before the dialog runs, so that an earlier success on the same window cannot answer
  // for this call.
  accepted_ = false;
  userName_->clear();
  password_->clear();
  (userName.empty() ? password_ : userName_)->setFocus();
  RunModal(*this, "Password prompt refused without a display: " + caption);
  // The answer comes from the flag and not from the runner's result, so a refusal without a
  // display, or a runner that just returns Accepted, still gives false.
  const bool accepted = accepted_;
  // The expected values are kept only while the dialog runs.
  expectedUserName_.clear();
  expectedPassword_.clear();
  return accepted;
}

bool PasswordPrompt::Ask(const std::string& userName, const std::string& password, const std::string& caption) {
  // With no active window the owner is null and the prompt stands alone. It is destroyed on
  // return, after which IsOpen no longer finds it.
  PasswordPrompt prompt(QApplication::activeWindow());
  return prompt.Prompt(userName, password, caption);
}

bool PasswordPrompt::IsOpen() {
  // Searches by object name and does not ask for visibility, so a prompt that is built but not yet
  // shown counts as well.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == kObjectName) return true;
  }
  return false;
}

void PasswordPrompt::OKClicked() {
  // The comparison is exact, including case and spaces: "admin" does not match an expected
  // "Admin". An empty expected value matches any entry.
  const bool userMatches = expectedUserName_.empty() || userName_->text().toStdString() == expectedUserName_;
  const bool passwordMatches = expectedPassword_.empty() || password_->text().toStdString() == expectedPassword_;
  if (userMatches && passwordMatches) {
    accepted_ = true;
    accept();
    return;
  }
  ShowMessage(Japanese() ? kRefusalJapanese : kRefusal, msgbox::kOKOnly);
  // The user name stays, so only the password has to be typed again.
  password_->clear();
}

}  // namespace vorlane
