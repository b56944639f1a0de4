// AlertSet: the alerts window, which explains the four alert actions and opens their pages.
// One instance, shown without waiting.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>

class QPushButton;

namespace vorlane {

class AlertSet final : public QDialog {
 public:
  // mode gives the detection mode each time the window is shown.
  explicit AlertSet(std::function<int32_t()> mode, QWidget* owner = nullptr);

  // Shows the one window (making it on first use, owned by owner so that it stays out of the task
  // bar), enabled for the current mode, and activates it.
  static AlertSet* ShowAlertSet(const std::function<int32_t()>& mode, QWidget* owner = nullptr);
  // The open window, or nullptr.
  static AlertSet* Instance();

  // Enables the buttons by the detection mode.
  void EnableForMode(int32_t mode);

  // 0 "&Email...", 1 "&FTP...", 2 "&Audio...", 3 "E&xecute...".
  QPushButton* PageButton(int index) const { return buttons_[index]; }
  QPushButton* CloseButton() const { return close_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::function<int32_t()> mode_;
  QPushButton* buttons_[4];
  QPushButton* close_;
};

}  // namespace vorlane
