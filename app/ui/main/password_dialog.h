// A small modal password prompt: a text, an optional user-name row and a hidden password row.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace vorlane {

class PasswordDialog final : public QDialog {
 public:
  static constexpr const char* kObjectName = "PasswordPrompt";

  PasswordDialog(const std::string& caption, bool askUserName, QWidget* owner = nullptr);
  QLineEdit* UserName() const { return userName_; }
  QLineEdit* Password() const { return password_; }

 private:
  QLineEdit* userName_ = nullptr;
  QLineEdit* password_;
};

// True when the entries match; an empty expected value accepts any entry. The user-name row is
// shown only when userName is not empty. On platforms without a display nobody can answer, so the
// prompt is refused there with a log line.
bool PromptForPassword(const std::string& userName, const std::string& password, const std::string& caption);

}  // namespace vorlane
