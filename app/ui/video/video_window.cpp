/*
 * Gives the video windows their common frame and decides what closing means. A close request is
 * ignored and passed to UserClose, unless it comes from Unload, which raises a flag for the length
 * of the call.
 */
#include "app/ui/video/video_window.h"

#include <QCloseEvent>
#include <QGroupBox>

namespace vorlane {

namespace {

constexpr int kOptionsFrameHeight = 41;

}  // namespace

VideoWindow::VideoWindow(const QString& caption, const QString& frameCaption,
                         std::span<const ToolbarButtonSpec> buttons, const QRect& toolbarPlace)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(caption);
  optionsFrame_ = new QGroupBox(frameCaption, this);
  optionsFrame_->setObjectName("OptionsFrame");
  // QRect::right() is left + width - 1, so the 1 makes the frame reach the toolbar's full width.
  optionsFrame_->setGeometry(0, 0, toolbarPlace.right() + 1, kOptionsFrameHeight);
  toolbar_ = new VideoToolbar(buttons, optionsFrame_);
  toolbar_->setGeometry(toolbarPlace);
}

void VideoWindow::SetInnerSize(const QSize& size) {
  // A fixed size also stops the user from resizing the window.
  if (size != this->size()) setFixedSize(size);
  optionsFrame_->resize(size.width(), kOptionsFrameHeight);
}

void VideoWindow::Unload() {
  unloading_ = true;
  // close() delivers closeEvent before it returns, so the flag is still set when the event is
  // handled.
  close();
  unloading_ = false;
}

void VideoWindow::closeEvent(QCloseEvent* event) {
  if (unloading_) {
    unloaded_ = true;
    event->accept();
    return;
  }
  event->ignore();
  if (UserClose) UserClose();
}

void VideoWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (VisibilityChanged) VisibilityChanged(true);
}

void VideoWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (VisibilityChanged) VisibilityChanged(false);
}

}  // namespace vorlane
