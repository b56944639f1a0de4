/*
 * Builds the modal password prompt and compares what was typed with the expected values.
 * PromptForPassword makes the dialog on the stack, runs it to its end and reads the fields
 * afterwards; Cancel and a platform without a display both count as a refusal.
 */
#include "app/ui/main/password_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/common/desktop_log.h"
#include "app/ui/desktop_services.h"

namespace vorlane {

PasswordDialog::PasswordDialog(const std::string& caption, bool askUserName, QWidget* owner) : QDialog(owner) {
  setObjectName(kObjectName);
  setWindowTitle(QApplication::applicationDisplayName());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QString::fromStdString(caption), this));
  auto* form = new QFormLayout;
  // Without this row userName_ stays null, so UserName() can be used only when askUserName was
  // true.
  if (askUserName) {
    userName_ = new QLineEdit(this);
    form->addRow("User name:", userName_);
  }
  password_ = new QLineEdit(this);
  password_->setEchoMode(QLineEdit::Password);
  form->addRow("Password:", password_);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

bool PromptForPassword(const std::string& userName, const std::string& password, const std::string& caption) {
  if (IsHeadlessPlatform()) {
    DesktopLog("Password prompt refused without a display: " + caption);
    return false;
  }
  PasswordDialog dialog(caption, !userName.empty(), QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) return false;
  // The empty test must come first: with an empty userName the dialog has no user-name row and
  // UserName() returns null. Comparison is exact, so "Admin" does not match "admin".
  bool userMatches = userName.empty() || dialog.UserName()->text().toStdString() == userName;
  bool passwordMatches = password.empty() || dialog.Password()->text().toStdString() == password;
  return userMatches && passwordMatches;
}

}  // namespace vorlane
