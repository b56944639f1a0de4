/*
 * Paints the latest picture and takes frames from other threads through a one-frame slot.
 * ShowPreview fills pending_ and queues TakePending, which passes the frame to Show on the GUI
 * thread. mutex_ guards just pending_ and queued_; shown_ and preview_ belong to the GUI thread.
 */
#include "capture/frame_area.h"

#include <QImage>
#include <QPainter>

namespace vorlane {

FrameArea::FrameArea(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void FrameArea::Show(std::shared_ptr<const DIBSection> picture) {
  shown_ = std::move(picture);
  update();
}

void FrameArea::SetPreview(bool on) {
  preview_ = on;
  update();
}

bool FrameArea::ReadyForPreview() {
  std::lock_guard lock(mutex_);
  return !queued_;
}

void FrameArea::ShowPreview(std::shared_ptr<const DIBSection> frame) {
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(frame);
    // A queued TakePending will pick up the newer frame, so a fast device can't flood the event
    // queue.
    if (queued_) return;
    queued_ = true;
  }
  QMetaObject::invokeMethod(this, &FrameArea::TakePending, Qt::QueuedConnection);
}

void FrameArea::TakePending() {
  std::shared_ptr<const DIBSection> frame;
  {
    std::lock_guard lock(mutex_);
    frame = std::move(pending_);
    queued_ = false;
  }
  if (frame) Show(std::move(frame));
}

void FrameArea::paintEvent(QPaintEvent* event) {
  const QRect inner = contentsRect();
  {
    QPainter painter(this);
    if (!preview_ || !shown_ || shown_->IsEmpty()) {
      painter.fillRect(inner, palette().window());
    } else {
      // The bits as they lie, bottom row first: drawn through a painter flipped upside down.
      const QImage rows(shown_->PointerToBits(), shown_->Width(), shown_->Height(), shown_->BytesPerScanLine(),
                        QImage::Format_BGR888);
      painter.translate(inner.left(), inner.top() + inner.height());
      painter.scale(1, -1);
      painter.drawImage(QRect(0, 0, inner.width(), inner.height()), rows);
    }
  }
  // The painter's block has ended by now, because QFrame paints the border with a painter of its
  // own.
  QFrame::paintEvent(event);
}

}  // namespace vorlane
