#include "app/ui/tools/tool_window_set.h"

namespace vorlane {

void BringForward(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
}

ToolWindowSet::~ToolWindowSet() {
  if (profiles_) delete profiles_.data();
}

void ToolWindowSet::ProfilesSet() {
  if (!profiles_) {
    profiles_ = new vorlane::ProfilesSet(
        ProfilesSetServices{services_.settings, services_.main, services_.switchProfile});
  }
  BringForward(*profiles_);
}

}  // namespace vorlane
