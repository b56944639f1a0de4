/*
 * Joins the zoomed picture to the view in both directions: ApplyLayout takes the sizes from the
 * view, and a press on the picture goes back to it through PressAt.
 */
#include "app/ui/video/motion_window.h"

#include <array>

#include "app/engine/view/zoom_view.h"

namespace vorlane {

namespace {

constexpr std::array<ToolbarButtonSpec, 5> kMotionButtons = {{
    {"zoomout", "Zoom out of image", "zoomout", false},
    {"zoomnative", "Reset image zoom", "zoomnative", false},
    {"zoomin", "Zoom in to image", "zoomin", false},
    {"masks", "Configure image masks", "masks", false},
    {"snapshot", "Save a snapshot", "snapshot", false},
}};

}  // namespace

MotionWindow::MotionWindow(ZoomView& view)
    : VideoWindow(kCaption, "Motion window", kMotionButtons, QRect(5, 12, 123, 26)), view_(view) {
  setObjectName("MotionWindow");
  display_ = new vorlane::DisplayFrame(view, this);
  // The lambda captures the constructor's own parameter, because view_ gives only const access.
  display_->Pressed = [&view](QPointF place) { view.PressAt(place.x(), place.y()); };
  ApplyLayout();
}

void MotionWindow::ApplyLayout() {
  SetInnerSize(view_.MotionInnerSize());
  display_->setGeometry(QRect(QPoint(0, kPictureTop), view_.DisplaySize()));
}

}  // namespace vorlane
