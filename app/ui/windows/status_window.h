// A progress list with a Cancel button in the bottom-right corner of the screen, one window per
// run of a long job. The window shows without taking the focus. Widgets-free.
#pragma once

#include <memory>
#include <string>

#include "app/ui/services/ui_timer.h"

class QWidget;

namespace vorlane {

class StatusWindowForm;

class StatusWindow {
  friend class StatusWindowForm;

 public:
  static constexpr int kMaxLines = 32767;

  // hideTimer closes the window after Finished(false); a Qt timer when none is given.
  explicit StatusWindow(std::unique_ptr<UiTimer> hideTimer = nullptr);
  // Closes the window unless Finished(false) left it to its timer.
  ~StatusWindow();
  StatusWindow(const StatusWindow&) = delete;
  StatusWindow& operator=(const StatusWindow&) = delete;

  void Start(const std::string& title = "Status", bool allowCancel = true);
  // Appends and selects a line; past kMaxLines lines the oldest goes.
  void AddItem(const std::string& text);
  // Closes the window at once, or disables Cancel and closes it 5 seconds later.
  void Finished(bool closeNow = true);
  // Set when Cancel was pressed.
  bool Canceled() const;

  // The window while it is loaded (it loads on the first Start or AddItem), else nullptr.
  QWidget* Window() const;

 private:
  StatusWindowForm* Form();

  // Shared with the window, which may outlive this object by the hide time.
  struct State {
    bool formAlive = false;
    bool canceled = false;
  };

  std::unique_ptr<UiTimer> pendingTimer_;
  std::shared_ptr<State> state_;
  StatusWindowForm* form_ = nullptr;  // valid while state_->formAlive
  bool finished_ = false;
};

}  // namespace vorlane
