// The progress window of a long alert run: a list of steps and a cancel button. Widgets-free.
#pragma once

#include <string>

namespace vorlane {

class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  // Shows the window with the title; Cancel is enabled when allowed.
  virtual void Start(const std::string& title, bool allowCancel) = 0;
  // Appends one line and scrolls to it.
  virtual void AddItem(const std::string& text) = 0;
  // True once Cancel was pressed.
  virtual bool Canceled() const = 0;
  // Closes at once when closeNow; otherwise disables Cancel and closes a little later.
  virtual void Finished(bool closeNow) = 0;
};

// The window of a run that shows none: shows nothing, never cancelled.
class HiddenProgressWindow final : public ProgressWindow {
 public:
  void Start(const std::string&, bool) override {}
  void AddItem(const std::string&) override {}
  bool Canceled() const override { return false; }
  void Finished(bool) override {}
};

}  // namespace vorlane
