// "Vorlane - Support": the support contacts (replaced by the branding file's), the set-up wizard,
// the help pages and the tips.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

namespace vorlane {

class HyperLink;
class ToolWindows;
struct Branding;

// The contacts shown when the branding file gives none; set when the program is built, empty
// unless the build names them.
struct SupportContacts {
  std::string website;
  std::string email;
  std::string phone;
};
SupportContacts BuiltInSupportContacts();

class Help final : public QDialog {
  Q_OBJECT

 public:
  // tools opens the set-up wizard; may be null. A contact without a value has no row, and its
  // label is null.
  Help(ToolWindows* tools, const Branding& branding, QWidget* parent = nullptr,
       const SupportContacts& builtIn = BuiltInSupportContacts());
  // Opens the one support window, or raises it.
  static void Open(ToolWindows* tools);

  HyperLink* WebLabel() const { return webLabel_; }
  HyperLink* EmailLabel() const { return emailLabel_; }
  QLabel* PhoneLabel() const { return phoneLabel_; }
  QPushButton* WizardButton() const { return wizardButton_; }
  QPushButton* HelpButton() const { return helpButton_; }
  QPushButton* TipsButton() const { return tipsButton_; }

 private:
  HyperLink* webLabel_ = nullptr;
  HyperLink* emailLabel_ = nullptr;
  QLabel* phoneLabel_ = nullptr;
  QPushButton* wizardButton_ = nullptr;
  QPushButton* helpButton_ = nullptr;
  QPushButton* tipsButton_ = nullptr;
};

}  // namespace vorlane
