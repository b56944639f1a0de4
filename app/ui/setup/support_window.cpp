/*
 * Builds the support dialog and, through Open(), keeps one of them on screen at a time. The
 * contacts start from the built-in values, are replaced one by one by those the branding supplies,
 * and decide which rows are created. The buttons hand over to other parts of the program: the
 * set-up wizard through the ToolWindows pointer, the help contents and the start-up tips. Closing
 * a window made by Open() destroys it, which clears the pointer that the next Open() looks at.
 */
#include "app/ui/setup/support_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/engine/seams/tool_windows.h"
#include "app/settings/branding.h"
#include "app/ui/services/help_service.h"
#include "app/ui/kit/hyper_link.h"
#include "app/ui/forms/localise.h"
#include "app/ui/setup/tips.h"

namespace vorlane {

namespace {

// A QPointer turns null by itself when its window is deleted, so Open() does not meet a dangling
// pointer.
QPointer<Help>& OpenHelp() {
  static QPointer<Help> window;
  return window;
}

QLabel* WrappedLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// The values fill the struct by position. Its members are all strings, so a changed member order
// would still compile and put, say, the phone number in the e-mail row.
SupportContacts BuiltInSupportContacts() {
  return {VORLANE_SUPPORT_WEBSITE, VORLANE_SUPPORT_EMAIL, VORLANE_SUPPORT_PHONE};
}

// The wizard button's handler keeps tools as a plain pointer, so unless null it must outlive the
// dialog. The branding and the built-in contacts are used only during construction.
Help::Help(ToolWindows* tools, const Branding& branding, QWidget* parent, const SupportContacts& builtIn)
    : QDialog(parent) {
  setObjectName("Help");
  setWindowTitle("Vorlane - Support");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* title = new QLabel("Support", this);
  QFont titleFont = QApplication::font();
  titleFont.setPointSize(12);
  titleFont.setBold(true);
  title->setFont(titleFont);
  QLabel* description = WrappedLabel(
      "Vorlane help options are accessible from this screen. You can access the local help files by pressing \"F1\" "
      "at any time, or by pressing the \"Help\" button below. Extensive help is available from our web site which you "
      "can access by clicking the \"On Line Support\" link below, please ensure that your internet connection is "
      "active when doing so. If you have an internet connection then you can also email the Vorlane support team by "
      "clicking the \"Email Support\" link. ",
      this);

  SupportContacts contacts = builtIn;
  // Each field is replaced on its own: branding with only a phone number keeps the built-in
  // website and e-mail address.
  if (branding.OEMInfoPresent) {
    if (!branding.OEMWebsite.empty()) contacts.website = branding.OEMWebsite;
    if (!branding.OEMEmail.empty()) contacts.email = branding.OEMEmail;
    if (!branding.OEMPhone.empty()) contacts.phone = branding.OEMPhone;
  }
  // Only the contacts that have a value get a row.
  auto* rows = new QGridLayout;
  // Advanced by the second addWidget of each pair, after the caption has used the same number.
  // Without a website the e-mail pair takes row 0, so no gap is left.
  int row = 0;
  if (!contacts.website.empty()) {
    webLabel_ = new HyperLink("WebLabel", this);
    webLabel_->SetCaption(contacts.website);
    // The prefix is added here, so the contact has to come without a scheme.
    webLabel_->SetURL("http://" + contacts.website);
    rows->addWidget(new QLabel("On-line support", this), row, 0);
    rows->addWidget(webLabel_, row++, 1);
  }
  if (!contacts.email.empty()) {
    emailLabel_ = new HyperLink("EmailLabel", this);
    emailLabel_->SetCaption(contacts.email);
    emailLabel_->SetURL("mailto:" + contacts.email);
    rows->addWidget(new QLabel("Email support", this), row, 0);
    rows->addWidget(emailLabel_, row++, 1);
  }
  if (!contacts.phone.empty()) {
    phoneLabel_ = new QLabel(QString::fromStdString(contacts.phone), this);
    phoneLabel_->setObjectName("PhoneLabel");
    rows->addWidget(new QLabel("Phone support", this), row, 0);
    rows->addWidget(phoneLabel_, row++, 1);
  }
  rows->setColumnStretch(1, 1);

  auto* wizards = new QGroupBox("Wizards", this);
  wizardButton_ = new QPushButton("Wizards", wizards);
  wizardButton_->setObjectName("WizardButton");
  auto* wizardsLayout = new QHBoxLayout(wizards);
  QLabel* wizardsText = WrappedLabel(
      "Vorlane Wizards guide you through the set up of various Vorlane configurations. Simply press the "
      "appropriate button and provide the information and the wizard will set up Vorlane accordingly.",
      wizards);
  wizardsText->setFixedWidth(300);
  // The height of a wrapped label depends on its width, so the width is fixed first and the height
  // is then asked for that same width.
  wizardsText->setMinimumHeight(wizardsText->heightForWidth(300));
  wizardsLayout->addWidget(wizardsText, 1);
  wizardsLayout->addWidget(wizardButton_, 0, Qt::AlignBottom);

  helpButton_ = new QPushButton("&Help Files", this);
  helpButton_->setObjectName("HelpButton");
  tipsButton_ = new QPushButton("&Show Tips", this);
  tipsButton_->setObjectName("TipsButton");
  auto* closeButton = new QPushButton("Close", this);
  closeButton->setObjectName("CloseButton");
  closeButton->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(helpButton_);
  buttons->addWidget(tipsButton_);
  buttons->addStretch();
  buttons->addWidget(closeButton);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(description);
  layout->addLayout(rows);
  layout->addWidget(wizards);
  layout->addLayout(buttons);
  description->setFixedWidth(420);
  description->setMinimumHeight(description->heightForWidth(420));
  // Holds the dialog at the layout's size hint, so the user cannot resize it and fewer contact
  // rows make it shorter.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  LocaliseControls(this);

  // Without a ToolWindows the button stays enabled and a click does nothing.
  connect(wizardButton_, &QPushButton::clicked, this, [tools] {
    if (tools != nullptr) tools->Wizard();
  });
  // The contents page of the help; "Help unavailable" without one.
  connect(helpButton_, &QPushButton::clicked, this, [] { ShowHelpContents(); });
  connect(tipsButton_, &QPushButton::clicked, this, [] { StartupTips::Show(); });
  connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

void Help::Open(ToolWindows* tools) {
  // A window already open keeps the pointer and branding it was built with; the tools passed to
  // this call are ignored.
  if (Help* open = OpenHelp()) {
    open->raise();
    open->activateWindow();
    return;
  }
  auto* window = new Help(tools, CurrentBranding());
  // The window has no parent to free it, so closing has to. Without this attribute a closed window
  // would live on, and the next Open() would raise a hidden window instead of showing one.
  window->setAttribute(Qt::WA_DeleteOnClose);
  OpenHelp() = window;
  window->show();
}

}  // namespace vorlane
