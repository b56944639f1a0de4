// EmailSet: the e-mail alert, its server and log-in, the message, the attached stills and the
// rate limits (the dial-up connection's when alerts dial first); Test sends one mail from what
// the page shows.
#pragma once

#include <QWidget>

#include "app/ui/pages/page_registry.h"
#include "app/ui/pages/settings_panel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace vorlane {

class NumberBox;
struct MailOrder;

// The texts sit in the header as inline constants, so the page and any caller that has to
// recognise a message share one definition.
inline constexpr const char* kNeedRecipientMessage = "You need to enter a valid email address for the recipient";
inline constexpr const char* kNeedMailServerMessage = "You need to enter a name for the email server";
inline constexpr const char* kNeedSenderMessage = "You need to enter a valid sender address";
inline constexpr const char* kNeedMailUserMessage = "You need to enter a username for the email server authentication";
inline constexpr const char* kDialUpFailedMessage = "Error making dial up connection";

// The page is a Qt widget and a settings panel in one object: Widget() gives the part to show, the
// SettingsPanel overrides the part to drive.
class EmailSet final : public QWidget, public SettingsPanel {
 public:
  explicit EmailSet(const PageServices& services, QWidget* parent = nullptr);

  // Returns the page itself, so the pointer is good only while the panel lives.
  QWidget* Widget() override { return this; }
  void Load() override;
  void Save() override;
  std::optional<std::string> Title() const override { return "Email"; }
  std::optional<std::string> Description() const override;
  std::optional<int32_t> HelpID() const override { return 311; }
  std::optional<bool> TestButton() const override { return true; }
  void Test() override;
  std::optional<bool> Check(bool setFocus) override;

  // The mail Test sends: the page's contents, subject and body with their macros expanded.
  MailOrder TestOrder() const;

  // These accessors hand out the live controls, not copies: a change made through one changes what
  // the page shows.
  QCheckBox* Email() const { return email_; }
  // index must be 0 or 1; it goes straight into a two-element array with no range check.
  QRadioButton* EmailUse(int index) const { return use_[index]; }
  QLineEdit* EmailServer() const { return server_; }
  QLineEdit* EmailServerWhoFrom() const { return from_; }
  QCheckBox* EmailServerLogin() const { return login_; }
  QLineEdit* EmailServerLoginName() const { return userName_; }
  QLineEdit* EmailServerLoginPass() const { return password_; }
  QLineEdit* EmailTo() const { return to_; }
  QLineEdit* EmailSubject() const { return subject_; }
  QPlainTextEdit* EmailMessage() const { return message_; }
  QCheckBox* AttachImages() const { return attach_; }
  NumberBox* AttachLastImages() const { return attachAmount_; }
  NumberBox* BufferTime() const { return buffer_; }
  NumberBox* TriggerOn() const { return triggerOn_; }
  NumberBox* TriggerDelay() const { return triggerDelay_; }
  NumberBox* Delay() const { return delay_; }
  QComboBox* DelayInterval() const { return delayUnit_; }
  QWidget* TriggerPanel() const { return triggerPanel_; }
  QWidget* IntervalPanel() const { return intervalPanel_; }

 protected:
  // Qt calls this only for objects on which the page was installed as an event filter; returning
  // true stops the event from reaching the watched object.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyEmailRule();
  void ApplyOptionRule();
  void ApplyLoginRule();
  void ApplyAttachRule();
  bool Refuse(const char* message, QWidget* focus);
  void SendTest();

  // Held by value, so the caller's PageServices need not outlive the page, though the objects its
  // pointers lead to must.
  PageServices services_;
  // None of the control pointers has a default value, so the constructor has to set each of them
  // before a method or accessor reads it.
  QCheckBox* email_;
  QRadioButton* use_[2];
  QLabel* serverLabel_;
  QLineEdit* server_;
  QLabel* fromLabel_;
  QLineEdit* from_;
  QCheckBox* login_;
  QLabel* userNameLabel_;
  QLineEdit* userName_;
  QLabel* passwordLabel_;
  QLineEdit* password_;
  QLabel* toLabel_;
  QLineEdit* to_;
  QLabel* subjectLabel_;
  QLineEdit* subject_;
  QLabel* messageLabel_;
  // A plain text editor instead of a line edit, so the message can run over several lines.
  QPlainTextEdit* message_;
  QCheckBox* attach_;
  NumberBox* attachAmount_;
  QLabel* attachLabel_;
  QWidget* triggerPanel_;
  QLabel* triggerLabels_[5];
  NumberBox* buffer_;
  NumberBox* triggerOn_;
  NumberBox* triggerDelay_;
  QWidget* intervalPanel_;
  NumberBox* delay_;
  QComboBox* delayUnit_;
};

void RegisterEmailPage();

}  // namespace vorlane
