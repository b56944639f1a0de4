/*
 * Hosts the live picture, which is either the capture control's own widget on loan or a
 * CapturePicture made here. ownPicture_ records which, and the destructor and FrameChanged depend
 * on it. Sizes come from the view through ApplyLayout, and an event filter on the window and its
 * widgets turns key releases into calls of the toolbar's Clicked.
 */
#include "app/ui/video/monitor_window.h"

#include <QAction>
#include <QChildEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>

#include <array>

#include "app/engine/seams/capture_source.h"
#include "app/engine/view/zoom_view.h"
#include "app/ui/video/picture_frames.h"
#include "app/ui/video/toolbar_pictures.h"

namespace vorlane {

namespace {

constexpr std::array<ToolbarButtonSpec, 7> kButtons = {{
    {"zoomout", "Zoom out of image", "zoomout", false},
    {"zoomnative", "Reset image zoom", "zoomnative", false},
    {"zoomin", "Zoom in to image", "zoomin", false},
    {"audio", "Enable audio alarm", "audio", true},
    {"motion", "Show motion window", "running", true},
    {"motionmap", "Shows the motion map window", "globe", false},
    {"pantilt", "Show the Pan/Tilt control window", "pantilt", true},
}};

}  // namespace

MonitorWindow::MonitorWindow(CaptureSource& capture, const ZoomView& view)
    : VideoWindow(kCaption, "Video Stream", kButtons, QRect(28, 12, 173, 26)), view_(view) {
  setObjectName("MonitorWindow");
  motionLight_ = new QLabel(OptionsFrame());
  motionLight_->setObjectName("MotionLight");
  motionLight_->move(8, 16);
  SetLight(vorlane::MotionLight::Grey);

  QWidget* control = capture.Widget();
  if (control == nullptr) {
    control = new CapturePicture(capture, this);
    ownPicture_ = true;
  } else {
    control->setParent(this);
  }
  captureFrame_ = control;
  captureFrame_->move(0, kPictureTop);
  WatchKeys(this);
  ApplyLayout();
}

MonitorWindow::~MonitorWindow() {
  // The borrowed widget must leave before the QWidget destructor runs, since that deletes all
  // children.
  if (!ownPicture_ && captureFrame_) captureFrame_->setParent(nullptr);
}

void MonitorWindow::SetLight(vorlane::MotionLight light) {
  // A new label has no pixmap and so a cache key of 0. Without that test the constructor's Grey
  // would be skipped, because light_ starts as Grey.
  if (light == light_ && motionLight_->pixmap().cacheKey() != 0) return;
  light_ = light;
  motionLight_->setPixmap(MotionLightPicture(light));
  motionLight_->adjustSize();
}

void MonitorWindow::ApplyLayout() {
  SetInnerSize(view_.LiveInnerSize());
  if (captureFrame_) captureFrame_->setGeometry(QRect(QPoint(0, kPictureTop), view_.LiveControlSize()));
}

void MonitorWindow::FrameChanged() {
  if (ownPicture_ && captureFrame_ && isVisible()) captureFrame_->update();
}

void MonitorWindow::WatchKeys(QWidget* widget) {
  widget->installEventFilter(this);
  // findChildren searches the whole subtree, so widgets nested inside the toolbar or its frame are
  // covered too.
  for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool MonitorWindow::eventFilter(QObject* watched, QEvent* event) {
  // Controls added later (the toolbar's buttons) are watched as they come.
  if (event->type() == QEvent::ChildAdded) {
    QObject* child = static_cast<QChildEvent*>(event)->child();
    if (child->isWidgetType()) WatchKeys(static_cast<QWidget*>(child));
  }
  if (event->type() != QEvent::KeyRelease) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->isAutoRepeat() || !Toolbar()->Clicked) return false;
  switch (key->key()) {
    // Clicked is called directly because a disabled action would ignore a trigger.
    case Qt::Key_PageUp: Toolbar()->Clicked("zoomin", false); break;
    case Qt::Key_PageDown: Toolbar()->Clicked("zoomout", false); break;
    case Qt::Key_Home: Toolbar()->Clicked("zoomnative", false); break;
    default: break;
  }
  return false;
}

}  // namespace vorlane
