// URLSet: the modal dialog that asks for the address of a network source.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;

namespace vorlane {

class URLSet final : public QDialog {
  Q_OBJECT

 public:
  explicit URLSet(QWidget* parent = nullptr);

  // Shows the dialog with url; returns the address confirmed with OK as typed, or url itself when
  // the user cancelled or closed the window.
  static std::string ShowURL(const std::string& url, QWidget* parent = nullptr);

  QLineEdit* URLBox() const { return urlBox_; }
  QPushButton* OKButton() const { return okButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }
  QPushButton* HelpButton() const { return helpButton_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowHelp();

  QLineEdit* urlBox_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
  QPushButton* helpButton_;
};

// The help page of the address dialog: "help/config/videoset.htm" in the program folder.
std::string AddressHelpPage();

}  // namespace vorlane
