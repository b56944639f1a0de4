// The modal prompt that asks for a password, optionally with a user name, and compares the entries
// with the expected values. The main window guards restore and shutdown with it.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vorlane {

class PasswordPrompt final : public QDialog {
 public:
  static constexpr const char* kObjectName = "PasswordPrompt";

  explicit PasswordPrompt(QWidget* owner = nullptr);

  // Lays the window out for the arguments, shows it modally and returns true when the user
  // confirmed with matching entries; false after Cancel or the close box. An empty expected value
  // accepts any entry; the user-name row is shown only for a user name.
  bool Prompt(const std::string& userName, const std::string& password, const std::string& caption = "");
  // A fresh window for one Prompt call.
  static bool Ask(const std::string& userName, const std::string& password, const std::string& caption = "");
  // True while a prompt window exists.
  static bool IsOpen();

  QLabel* CaptionLabel() const { return labels_[0]; }
  QLabel* UserNameLabel() const { return labels_[1]; }
  QLabel* PasswordLabel() const { return labels_[2]; }
  QLineEdit* UsernameBox() const { return userName_; }
  QLineEdit* PasswordBox() const { return password_; }
  QPushButton* OKButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  void LayOut(bool askUserName, const std::string& caption);
  void OKClicked();

  QLabel* labels_[3];
  QLineEdit* userName_;
  QLineEdit* password_;
  QPushButton* ok_;
  QPushButton* cancel_;
  std::string expectedUserName_;
  std::string expectedPassword_;
  bool accepted_ = false;
};

}  // namespace vorlane
