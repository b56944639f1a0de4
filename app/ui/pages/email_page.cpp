/*
 * Builds the panel for alert mail, covering how it is sent, what it contains and how often it may
 * go out, and can send a test mail from the values on screen. The enabled states form a chain: the
 * main check box decides the route options, the route decides the server fields, and the login box
 * decides the account fields. Load and Save pick the same set of rate limits, depending on whether
 * dial-up is in use. A test runs Check first, then blocks the form, dials if needed, sends the
 * mail and shows the outcome.
 */
#include "app/ui/pages/email_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <limits>
#include <memory>

#include "app/alerts/alert_job_runner.h"
#include "app/alerts/mail_order.h"
#include "app/alerts/ras.h"
#include "app/common/daily_log.h"
#include "app/common/message_box.h"
#include "app/engine/detection/triggers.h"
#include "app/engine/macros.h"
#include "app/engine/seams/monitoring_engine.h"
#include "app/settings/settings.h"
#include "app/ui/forms/east_asian_font.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/forms/localise.h"
#include "app/ui/pages/alert_page_parts.h"
#include "app/ui/pages/page_layout.h"
#include "app/ui/windows/window_helpers.h"
#include "platform/core/errors.h"

namespace vorlane {
// Refuses to build the page without settings; Load, Save and the test code dereference them
// unchecked.
EmailSet::EmailSet(const PageServices& services, QWidget* parent) : QWidget(parent), services_(services) {
  if (services_.settings == nullptr) RaiseError(err::kCannotCreateObject, "The e-mail page needs the settings");
  setObjectName("EmailSet");
  resize(Px(6615), Px(6015));

  AddPageHeading(this, "SendingHeading", "Sending ", 120, 0);
  email_ = AddPageCheckBox(this, "Email", "Enable alert/scheduled &emails", TwipsRect(240, 300, 4500, 255),
                           "Allow Vorlane to send out emails alerting about motions.");
  use_[0] = AddPageOption(this, "EmailUse0", "Use the system's &mail program (sendmail)", TwipsRect(240, 600, 6000, 255),
                      "This tells Vorlane to hand the email to this computer's sendmail program (Postfix, Exim and "
                      "msmtp provide one).");
  use_[1] = AddPageOption(this, "EmailUse1", "Direct to server", TwipsRect(240, 900, 3000, 255),
                      "Use SMTP instead of Outlook");
  // The group tells when the route changes; its slot ignores the id and reads the buttons instead.
  auto* group = new QButtonGroup(this);
  group->addButton(use_[0], 0);
  group->addButton(use_[1], 1);

  server_ = AddPageTextBox(this, "EmailServer", TwipsRect(1920, 1200, 4500, 285),
                           "This is the address of your or your ISP's SMTP mail server");
  serverLabel_ = AddPageBuddyLabel(this, "EmailServerLabel", "Server n&ame", TwipsRect(480, 1230, 1400, 255), server_);
  from_ = AddPageTextBox(this, "EmailServerWhoFrom", TwipsRect(1920, 1530, 4500, 285),
                         "This is the email address used to send the email's from. Some ISP's will no accept email "
                         "if the dont recognise the senders address.");
  fromLabel_ = AddPageBuddyLabel(this, "EmailServerWhoFromLabel", "Send mail &from", TwipsRect(480, 1560, 1400, 255), from_);
  login_ = AddPageCheckBox(this, "EmailServerLogin", "Lo&g in to the SMTP server", TwipsRect(480, 1860, 3000, 255));
  userName_ = AddPageTextBox(this, "EmailServerLoginName", TwipsRect(1920, 2160, 1800, 285));
  userNameLabel_ = AddPageBuddyLabel(this, "EmailServerLoginNameLabel", "Username", TwipsRect(720, 2190, 1150, 255),
                                 userName_);
  password_ = AddPageTextBox(this, "EmailServerLoginPass", TwipsRect(4800, 2160, 1620, 285));
  password_->setEchoMode(QLineEdit::Password);
  passwordLabel_ = AddPageBuddyLabel(this, "EmailServerLoginPassLabel", "Password", TwipsRect(3840, 2190, 900, 255),
                                 password_);

  AddPageHeading(this, "MessageHeading", "Message body ", 120, 2580);
  to_ = AddPageTextBox(this, "EmailTo", TwipsRect(1920, 2880, 4500, 285),
                       "The email address(es) you want the email to be sent to. You can separate multiple addresses "
                       "with a comma (,).");
  toLabel_ = AddPageBuddyLabel(this, "EmailToLabel", "&To", TwipsRect(240, 2910, 1600, 255), to_);
  subject_ = AddPageTextBox(this, "EmailSubject", TwipsRect(1920, 3210, 4500, 285),
                            "The subject of the email that will be sent out.");
  subjectLabel_ = AddPageBuddyLabel(this, "EmailSubjectLabel", "&Subject", TwipsRect(240, 3240, 1600, 255), subject_);
  message_ = new QPlainTextEdit(this);
  message_->setObjectName("EmailMessage");
  message_->setGeometry(TwipsRect(1920, 3540, 4500, 900));
  message_->setToolTip("The body text of the email being sent.");
  // Tab leaves the editor for the next control instead of typing a tab into the mail.
  message_->setTabChangesFocus(true);
  // Lets eventFilter see the focus changes of the message box, which has no focus signals of its
  // own.
  message_->installEventFilter(this);
  messageLabel_ = AddPageBuddyLabel(this, "EmailMessageLabel", "&Message", TwipsRect(240, 3570, 1600, 255), message_);

  AddPageHeading(this, "MiscellaneousHeading", "Miscellaneous ", 120, 4560);
  const QString attachTip = "Tells Vorlane to attach a number if images to each email.";
  attach_ = AddPageCheckBox(this, "AttachImages", "Attach &last", TwipsRect(240, 4890, 1500, 255), attachTip);
  attachAmount_ = AddPageNumberBox(this, "AttachLastImages", TwipsRect(1800, 4860, 800, 285), 0, 30, attachTip);
  attachLabel_ = AddPageLabel(this, "AttachLastImagesLabel", "images", TwipsRect(2700, 4890, 900, 255));
  attachLabel_->setToolTip(attachTip);

  // The trigger panel and the interval panel take up the same rectangle, and Load shows exactly
  // one of them. A control for both modes must therefore go on the page itself, as the attachment
  // controls do.
  triggerPanel_ = new QWidget(this);
  triggerPanel_->setObjectName("TriggerPanel");
  triggerPanel_->setGeometry(TwipsRect(120, 5220, 6400, 720));
  // Moves the buffer box and its unit 120 twips to the right in East Asian locales, leaving more
  // room for the label before them.
  const int shift = IsEastAsianLocale() ? 120 : 0;
  const QString bufferTip = "Stops Vorlane sending too many emails if there is a lot of motion";
  const QString triggerTip = "Vorlane will send an email when the trigger condition has been met.";
  buffer_ = AddPageNumberBox(triggerPanel_, "BufferTime", TwipsRect(2940 + shift, 0, 900, 285), 0,
                             std::numeric_limits<int32_t>::max(), bufferTip);
  triggerLabels_[0] = AddPageBuddyLabel(triggerPanel_, "BufferTimeLabel", "&Buffer time between emails",
                                    TwipsRect(120, 30, 2800, 255), buffer_);
  triggerLabels_[1] = AddPageLabel(triggerPanel_, "BufferTimeUnit", "seconds", TwipsRect(3900 + shift, 30, 900, 255));
  triggerLabels_[1]->setToolTip(bufferTip);
  triggerOn_ = AddPageNumberBox(triggerPanel_, "TriggerOn", TwipsRect(1200, 360, 700, 285), Trigger::kMinEvents,
                                Trigger::kMaxEvents, triggerTip);
  triggerLabels_[2] = AddPageBuddyLabel(triggerPanel_, "TriggerOnLabel", "Trigger on", TwipsRect(120, 390, 1050, 255),
                                    triggerOn_);
  triggerDelay_ = AddPageNumberBox(triggerPanel_, "TriggerDelay", TwipsRect(2940, 360, 900, 285), 1,
                                   std::numeric_limits<int32_t>::max(), triggerTip);
  triggerLabels_[3] = AddPageBuddyLabel(triggerPanel_, "TriggerDelayLabel", "events in", TwipsRect(2000, 390, 900, 255),
                                    triggerDelay_);
  triggerLabels_[4] = AddPageLabel(triggerPanel_, "TriggerDelayUnit", "seconds", TwipsRect(3900, 390, 900, 255));
  triggerLabels_[4]->setToolTip(triggerTip);

  intervalPanel_ = new QWidget(this);
  intervalPanel_->setObjectName("IntervalPanel");
  // Takes over the trigger panel's geometry, so moving or resizing that panel carries this one
  // along.
  intervalPanel_->setGeometry(triggerPanel_->geometry());
  delay_ = AddPageNumberBox(intervalPanel_, "Delay", TwipsRect(1400, 0, 900, 285), 0,
                            std::numeric_limits<int32_t>::max());
  AddPageBuddyLabel(intervalPanel_, "DelayLabel", "Send every ", TwipsRect(120, 30, 1250, 255), delay_);
  delayUnit_ = AddIntervalUnitList(intervalPanel_, "DelayInterval", TwipsRect(2400, 0, 1300, 315), delay_);

  LocaliseControls(this);

  connect(email_, &QCheckBox::clicked, this, [this] { ApplyEmailRule(); });
  connect(group, &QButtonGroup::idClicked, this, [this](int) { ApplyOptionRule(); });
  connect(login_, &QCheckBox::clicked, this, [this] { ApplyLoginRule(); });
  connect(attach_, &QCheckBox::clicked, this, [this] { ApplyAttachRule(); });
}

std::optional<std::string> EmailSet::Description() const {
  return "The Email settings allow you to control how  Vorlane sends email, what triggers an email and what the "
         "email contains in terms of text and attached images.";
}

// Reports the default state as off while the message box has the focus and on again when it loses
// it. The event itself is passed on, so the editor still handles it.
bool EmailSet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == message_) {
    if (event->type() == QEvent::FocusIn) RaiseSetState("default", false);
    if (event->type() == QEvent::FocusOut) RaiseSetState("default", true);
  }
  return QWidget::eventFilter(watched, event);
}

// Greys the whole mail part when mail is off. The route buttons and attach_ must get their state
// before the two rules at the end, because those rules read isEnabled() as well as the tick.
void EmailSet::ApplyEmailRule() {
  const bool on = email_->isChecked() && email_->isEnabled();
  for (QWidget* control : std::initializer_list<QWidget*>{toLabel_, to_, subjectLabel_, subject_, messageLabel_,
                                                           message_, use_[0], use_[1], attach_, buffer_, triggerOn_,
                                                           triggerDelay_}) {
    control->setEnabled(on);
  }
  for (QLabel* label : triggerLabels_) label->setEnabled(on);
  ApplyOptionRule();
  ApplyAttachRule();
  // Reports the test state as available only while mail is enabled.
  RaiseSetState("test", on);
}

// Counts the server route as chosen only if its button is also enabled. With mail off and both the
// server route and the login ticked, the button is disabled, so login_ goes off, and
// ApplyLoginRule then disables the user name and password; the ticks themselves stay.
void EmailSet::ApplyOptionRule() {
  const bool direct = use_[1]->isChecked() && use_[1]->isEnabled();
  for (QWidget* control : std::initializer_list<QWidget*>{serverLabel_, server_, fromLabel_, from_, login_}) {
    control->setEnabled(direct);
  }
  ApplyLoginRule();
}

// Reads login_ after ApplyOptionRule has set its enabled state, so it has to run after that rule
// and never before it.
void EmailSet::ApplyLoginRule() {
  const bool on = login_->isChecked() && login_->isEnabled();
  for (QWidget* control : std::initializer_list<QWidget*>{userNameLabel_, userName_, passwordLabel_, password_}) {
    control->setEnabled(on);
  }
}

// Touches only the amount and its label; the tick in attach_ is kept while mail is off.
void EmailSet::ApplyAttachRule() {
  const bool on = attach_->isChecked() && attach_->isEnabled();
  attachAmount_->setEnabled(on);
  attachLabel_->setEnabled(on);
}

void EmailSet::Load() {
  const Settings& settings = *services_.settings;
  email_->setChecked(settings.EmailEnabled);
  // The rules are run by hand after each setChecked, because Qt sends the clicked signals for user
  // clicks only. The later calls repeat part of this one, since the route, login and attachment
  // ticks are not loaded yet at this point.
  ApplyEmailRule();
  to_->setText(QString::fromStdString(settings.EmailMessageTo));
  subject_->setText(QString::fromStdString(settings.EmailMessageSubject));
  message_->setPlainText(QString::fromStdString(settings.EmailMessageBody));
  // EmailUseOutlook alone decides which route is shown, whereas Save writes both route flags from
  // the two buttons.
  use_[settings.EmailUseOutlook ? 0 : 1]->setChecked(true);
  ApplyOptionRule();
  server_->setText(QString::fromStdString(settings.EmailServerName));
  from_->setText(QString::fromStdString(settings.EmailServerFrom));
  login_->setChecked(settings.EmailServerAuth);
  ApplyLoginRule();
  userName_->setText(QString::fromStdString(settings.EmailServerUsername));
  password_->setText(QString::fromStdString(settings.EmailServerPassword));
  attach_->setChecked(settings.EmailAttachImages);
  ApplyAttachRule();
  attachAmount_->SetValue(settings.EmailAttachImagesAmount);

  // The limit fields are passed as writable pointers, so the const reference above cannot supply
  // them; they are only read here, and no live trigger is given.
  Settings& editable = *services_.settings;
  // With dial-up in use the numbers come from the fields that DialUpRateLimits picks, otherwise
  // from the mail's own. Save has the same choice, and the two must stay alike, or the page would
  // show one set and overwrite the other.
  const RateLimitValues limits = ReadRateLimits(
      settings.ConnectUseDialUp ? DialUpRateLimits(editable, nullptr)
                                : RateLimitFields{&editable.EmailBuffer, &editable.EmailTriggerEvents,
                                                  &editable.EmailTriggerDelay, &editable.EmailInterval, nullptr});
  buffer_->SetValue(limits.buffer);
  triggerOn_->SetValue(limits.events);
  triggerDelay_->SetValue(limits.delay);
  LoadInterval(limits.interval, *delay_, *delayUnit_);

  // Motion detection limits mail by buffer time and trigger events, and the other modes by a fixed
  // interval, so only the matching panel is visible.
  const bool motion = settings.DetectionMode == kMotionDetectionMode;
  triggerPanel_->setVisible(motion);
  intervalPanel_->setVisible(!motion);
}

// Returns false in every case, which lets Check refuse in a single return statement.
bool EmailSet::Refuse(const char* message, QWidget* focus) {
  ShowMessage(message, msgbox::kOKOnly);
  focus->setFocus();
  return false;
}

// Mail that is switched off passes unchecked. The tests follow the page from top to bottom and
// stop at the first failure, so the user sees one message at a time, with the focus on the field
// it speaks of.
std::optional<bool> EmailSet::Check(bool) {
  if (!email_->isChecked() || !email_->isEnabled()) return true;
  if (!IsValidEmail(to_->text().toStdString())) return Refuse(kNeedRecipientMessage, to_);
  // The system mail route needs only a recipient, so the server, sender and login fields may then
  // be empty or wrong.
  if (use_[0]->isChecked()) return true;
  if (server_->text().isEmpty()) return Refuse(kNeedMailServerMessage, server_);
  if (!IsValidEmail(from_->text().toStdString())) return Refuse(kNeedSenderMessage, from_);
  if (login_->isChecked() && userName_->text().isEmpty()) return Refuse(kNeedMailUserMessage, userName_);
  return true;
}

// Stores each field even when it is disabled, so switching mail off and on again keeps the user's
// input.
void EmailSet::Save() {
  Settings& settings = *services_.settings;
  settings.EmailEnabled = email_->isChecked();
  settings.EmailMessageTo = to_->text().toStdString();
  settings.EmailMessageSubject = subject_->text().toStdString();
  settings.EmailMessageBody = message_->toPlainText().toStdString();
  settings.EmailUseOutlook = use_[0]->isChecked();
  settings.EmailUseSMTP = use_[1]->isChecked();
  settings.EmailServerName = server_->text().toStdString();
  settings.EmailServerFrom = from_->text().toStdString();
  settings.EmailServerAuth = login_->isChecked();
  settings.EmailServerUsername = userName_->text().toStdString();
  settings.EmailServerPassword = password_->text().toStdString();
  settings.EmailAttachImages = attach_->isChecked();
  settings.EmailAttachImagesAmount = attachAmount_->Value();
  // May be null; then the limits go to the settings and no live trigger is updated.
  Triggers* triggers = services_.triggers;
  // Follows the stored dial-up setting, which the connection page writes, so a change there has to
  // be saved first to count here.
  const RateLimitFields fields =
      settings.ConnectUseDialUp
          ? DialUpRateLimits(settings, triggers)
          : RateLimitFields{&settings.EmailBuffer, &settings.EmailTriggerEvents, &settings.EmailTriggerDelay,
                            &settings.EmailInterval, triggers != nullptr ? &triggers->EmailTrigger : nullptr};
  // Both panels are written, including the hidden one. The interval is kept in seconds, so the
  // number and its unit are joined before they are stored.
  WriteRateLimits(fields, RateLimitValues{buffer_->Value(), triggerOn_->Value(), triggerDelay_->Value(),
                                          IntervalSeconds(*delay_, *delayUnit_)});
}

// Takes its mail fields from the controls rather than the settings, so a test covers edits that
// are not saved yet. The dial-up choice and the still images come from the settings.
MailOrder EmailSet::TestOrder() const {
  const Settings& settings = *services_.settings;
  MailOrder order;
  order.route = use_[0]->isChecked() ? MailRoute::SystemMail : MailRoute::SMTP;
  order.server = server_->text().toStdString();
  order.logIn = login_->isChecked();
  order.userName = userName_->text().toStdString();
  order.password = password_->text().toStdString();
  order.from = from_->text().toStdString();
  order.to = to_->text().toStdString();
  order.logging = DebugLogging;
  // Images are attached only if asked for on this page, if detection saves stills at all and if an
  // engine is there to name the recent ones; otherwise the test mail goes out without them.
  if (attach_->isChecked() && settings.DetectionSaveImages && services_.engine != nullptr) {
    Settings& folders = *services_.settings;
    const std::string& stills = folders.ActiveFolders().StillsFolder;
    for (const std::string& name : RecentStillNames(services_.engine->RecentImages(), attachAmount_->Value())) {
      // Folder and name are joined with nothing between them, so the folder text has to end in its
      // separator.
      order.attachments.push_back(stills + name);
    }
  }
  // Macros in the body and subject are expanded when the order is built, so the test shows real
  // values instead of the macro text.
  order.body = ParseMacros(message_->toPlainText().toStdString());
  order.subject = ParseMacros(subject_->text().toStdString());
  return order;
}

void EmailSet::Test() {
  // Check has already shown its message when it refuses, so nothing more is said here. An answer
  // without a value would count as a pass.
  if (!Check(false).value_or(true)) return;
  RaiseSetState("form", false);
  // Gives the form back in its destructor, so that each way out, an exception included, ends with
  // the form enabled. It is declared outside the try block, so the form is still blocked while the
  // error message is open.
  struct FormBack {
    EmailSet* page;
    ~FormBack() { page->RaiseSetState("form", true); }
  } formBack{this};
  try {
    SendTest();
  } catch (const ComError& e) {
    ShowMessage("Error sending Email: " + e.text, msgbox::kOKOnly);
  }
}

// Dials first if the settings ask for it, sends the mail with the busy count raised, and reports
// the result. A failed dial ends the test before a mail is built.
void EmailSet::SendTest() {
  const Settings& settings = *services_.settings;
  // Stays empty without dial-up, and the end of the method uses that to know whether there is a
  // line to hang up.
  std::unique_ptr<RAS> ras;
  if (settings.ConnectUseDialUp) {
    if (services_.dialer == nullptr) {
      ShowMessage(kDialUpFailedMessage, msgbox::kOKOnly);
      return;
    }
    ras = std::make_unique<RAS>(*services_.dialer);
    if (!ras->Connect(settings.ConnectDialUpName)) {
      ShowMessage(kDialUpFailedMessage, msgbox::kOKOnly);
      // Disconnect is called after a failed Connect as well, so a half-made connection is not left
      // behind.
      ras->Disconnect();
      return;
    }
  }
  MailResult result;
  {
    // Stands in when there is no engine, so the counting below needs no second path.
    int32_t ownBusyCount = 0;
    int32_t& busyCount = services_.engine != nullptr ? services_.engine->State().BusyCount : ownBusyCount;
    // Raised just before the guard is made, so each increase has its decrease, even if sending
    // throws. The count goes back when this block ends, before the result is shown, so it is not
    // held while the user reads the message.
    ++busyCount;
    struct BusyBack {
      int32_t& count;
      ~BusyBack() { --count; }
    } busyBack{busyCount};
    try {
      // The order is built inside the try, so an error from a macro or from the still folder is
      // reported like a failed mail.
      result = SendMail(TestOrder());
    } catch (const ComError& e) {
      result = MailResult{.sent = false, .attempted = false, .error = e.text};
    }
  }
  ShowMessage(result.sent ? "Mail sent OK" : "Error sending Email: " + result.error, msgbox::kOKOnly);
  if (ras) ras->Disconnect();
}

// Registers a factory, not a page: each request makes a new EmailSet with no Qt parent, owned by
// the pointer it returns.
void RegisterEmailPage() {
  RegisterSettingsPage("EmailSet", [](const PageServices& services) -> std::unique_ptr<SettingsPanel> {
    return std::make_unique<EmailSet>(services);
  });
}

}  // namespace vorlane
