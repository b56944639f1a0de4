// The panels a wizard passed through: Next adds the current panel, Previous goes back along them.
#pragma once

#include <string>

namespace vorlane {

class PanelHistory {
 public:
  int Current() const { return current_; }
  // The numbers passed through, each after one blank (" 0 1 3").
  const std::string& Text() const { return text_; }
  bool CanGoBack() const { return !text_.empty() && text_ != " 0"; }
  // Makes the panel current; unless going back, the current one is added first. False when the
  // panel already is the current one.
  bool Show(int panel, bool goingBack = false);
  // Shows the last panel passed and cuts it off; 0 when there is none to go back to.
  int Back();

 private:
  std::string text_;
  int current_ = 0;
};

}  // namespace vorlane
