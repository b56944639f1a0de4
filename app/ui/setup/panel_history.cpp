/*
 * Keeps a wizard's path as text with the newest step last, so Back pops what Show appended.
 */
#include "app/ui/setup/panel_history.h"

#include <cstdlib>

namespace vorlane {

bool PanelHistory::Show(int panel, bool goingBack) {
  if (panel == current_) return false;
  if (!goingBack) text_ += " " + std::to_string(current_);
  current_ = panel;
  return true;
}

// With " 0 1 3" the last blank is at 4, leaving " 0 1" and returning 3.
int PanelHistory::Back() {
  if (!CanGoBack()) return 0;
  const auto end = text_.find_last_not_of(' ');
  const auto blank = text_.rfind(' ', end);
  const size_t start = blank == std::string::npos ? 0 : blank + 1;
  const int panel = std::atoi(text_.substr(start, end - start + 1).c_str());
  text_.erase(blank == std::string::npos ? 0 : blank);
  current_ = panel;
  return panel;
}

}  // namespace vorlane
