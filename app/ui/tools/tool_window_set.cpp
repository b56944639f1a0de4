/*
 * Opens the tool windows on demand and keeps each in a QPointer, which reads null once its window
 * is deleted. Three of the open methods first delete a window that is hidden, so the next showing
 * is built afresh; the motion map is kept and shown again.
 */
#include "app/ui/tools/tool_window_set.h"

#include "app/engine/engine.h"

namespace vorlane {

void BringForward(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
}

ToolWindowSet::~ToolWindowSet() {
  if (profiles_) delete profiles_.data();
  if (masks_) delete masks_.data();
  if (map_) delete map_.data();
  if (overlay_) delete overlay_.data();
}

namespace {

// A dialog that was closed but not yet deleted is loaded afresh.
template <class Window>
void DropHidden(QPointer<Window>& window) {
  // Deleting clears the QPointer, and that is what makes the caller's null test build a new
  // window.
  if (window && !window->isVisible()) delete window.data();
}

}  // namespace

void ToolWindowSet::ProfilesSet() {
  DropHidden(profiles_);
  if (!profiles_) {
    profiles_ = new vorlane::ProfilesSet(
        ProfilesSetServices{services_.settings, services_.main, services_.switchProfile});
  }
  BringForward(*profiles_);
}

}  // namespace vorlane

namespace vorlane {

void ToolWindowSet::MasksSet() {
  DropHidden(masks_);
  if (!masks_) masks_ = new vorlane::MasksSet(MasksSetServices{services_.settings, &services_.engine->State(), services_.capture});
  BringForward(*masks_);
}

}  // namespace vorlane

namespace vorlane {

void ToolWindowSet::MotionMap() {
  if (!map_) {
    map_ = new MotionMapWindow(MotionMapServices{services_.settings, &services_.engine->Step(),
                                                 &services_.engine->State(), services_.capture});
  }
  BringForward(*map_);
}

}  // namespace vorlane

namespace vorlane {

void ToolWindowSet::OverlaySet() {
  DropHidden(overlay_);
  // The callback holds this, so the window must not outlive the set; the destructor sees to that.
  if (!overlay_) overlay_ = new vorlane::OverlaySet(OverlaySetServices{services_.settings, [this] { MasksSet(); }});
  BringForward(*overlay_);
}

}  // namespace vorlane
