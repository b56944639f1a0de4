/*
 * Draws a frame of handles around an attached control and turns mouse drags on them into new
 * geometry. A handle passes its press and moves to the Resizer, which works out the next frame in
 * DraggedFrame, places the control inside it, raises a signal and then moves itself. The frame is
 * always the control's rectangle grown by kMargin on each side, so either can be derived from the
 * other. Both must share a parent, because their geometries are compared directly.
 */
#include "app/ui/kit/resizer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace vorlane {

namespace {

constexpr int kMargin = Resizer::kHandle;

struct HandleSpec {
  const char* tag;
  Qt::CursorShape cursor;
};

// Row by row from the top left, the same order in which PlaceHandles lays the handles out. The
// letters of a tag are what DragOf reads to find the dragged edges; the empty tag is the centre.
constexpr HandleSpec kHandles[9] = {
    {"TL", Qt::SizeFDiagCursor}, {"T", Qt::SizeVerCursor}, {"TR", Qt::SizeBDiagCursor},
    {"L", Qt::SizeHorCursor},    {"", Qt::SizeAllCursor},  {"R", Qt::SizeHorCursor},
    {"BL", Qt::SizeBDiagCursor}, {"B", Qt::SizeVerCursor}, {"BR", Qt::SizeFDiagCursor},
};

ResizerDrag DragOf(const char* tag) {
  const std::string_view t(tag);
  return {t.find('L') != t.npos, t.find('T') != t.npos, t.find('R') != t.npos, t.find('B') != t.npos};
}

int Limit(float value) { return static_cast<int>(std::lround(value)); }

}  // namespace

// One grab handle: a white square with a black border that reports presses and moves.
class ResizerHandle final : public QWidget {
 public:
  // The Resizer is the Qt parent and so deletes its handles; owner_ stays valid as long as a
  // handle lives.
  ResizerHandle(Resizer& owner, int index) : QWidget(&owner), owner_(owner), index_(index) {
    setFixedSize(kMargin, kMargin);
    setCursor(kHandles[index].cursor);
    setProperty("tag", kHandles[index].tag);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom lines just outside the given rectangle, so it is
    // shrunk by one to keep them within the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) owner_.HandlePressed(index_, event->position().toPoint());
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // Only the left button may be down; a drag pauses while another is held with it.
    if (event->buttons() == Qt::LeftButton) owner_.HandleMoved(event->position().toPoint());
  }

 private:
  Resizer& owner_;
  int index_;
};

Resizer::Resizer(QWidget* parent) : QWidget(parent) {
  for (int i = 0; i < 9; ++i) handles_[static_cast<size_t>(i)] = new ResizerHandle(*this, i);
  hide();
}

QWidget* Resizer::Handle(int index) const { return handles_.at(static_cast<size_t>(index)); }

void Resizer::AttachTo(QWidget* newControl) {
  Dettach();
  if (!newControl) return;
  // Geometry is relative to the parent, so the frame has to move into the control's container
  // first. setParent also hides the widget, which the show below undoes.
  if (parentWidget() != newControl->parentWidget()) setParent(newControl->parentWidget());
  // A control at (50, 40) of 100 x 30 gets a frame at (43, 33) of 114 x 44.
  setGeometry(newControl->geometry().adjusted(-kMargin, -kMargin, kMargin, kMargin));
  attached_ = newControl;
  show();
  raise();
}

void Resizer::Dettach() {
  hide();
  attached_ = nullptr;
}

void Resizer::resizeEvent(QResizeEvent*) { PlaceHandles(); }

void Resizer::PlaceHandles() {
  // For a frame 114 wide the handles start at 0, 53 and 107.
  const int columns[3] = {0, (width() - kMargin) / 2, width() - kMargin};
  const int rows[3] = {0, (height() - kMargin) / 2, height() - kMargin};
  QRegion shape;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      ResizerHandle* handle = handles_[static_cast<size_t>(row * 3 + column)];
      handle->move(columns[column], rows[row]);
      shape += handle->geometry();
    }
  }
  // Only the handles take the mouse: the control inside stays visible and usable.
  setMask(shape);
}

void Resizer::PlaceAttached(const QRect& frame) {
  // attached_ is a QPointer and turns null when the control is deleted, even in the middle of a
  // drag.
  if (attached_) attached_->setGeometry(frame.adjusted(kMargin, kMargin, -kMargin, -kMargin));
}

QRect Resizer::DraggedFrame(const QRect& frame, ResizerDrag drag, int dx, int dy) const {
  int left = frame.x();
  int top = frame.y();
  int w = frame.width();
  int h = frame.height();
  // One past the last pixel, unlike QRect::right(), so that left = right - w needs no correction.
  const int right = left + w;
  const int bottom = top + h;
  const bool sizing = drag.left || drag.top || drag.right || drag.bottom;
  if (!sizing) {
    left += dx;
    top += dy;
  } else {
    if (drag.left) w -= dx;
    else if (drag.right) w += dx;
    if (drag.top) h -= dy;
    else if (drag.bottom) h += dy;
    // The limits are for the control, so the two margins come off before comparing and go back on
    // after. The maximum is applied last and wins over a larger minimum.
    if (minHeight_ > 0 && h - 2 * kMargin < minHeight_) h = Limit(minHeight_) + 2 * kMargin;
    if (maxHeight_ > 0 && h - 2 * kMargin > maxHeight_) h = Limit(maxHeight_) + 2 * kMargin;
    if (minWidth_ > 0 && w - 2 * kMargin < minWidth_) w = Limit(minWidth_) + 2 * kMargin;
    if (maxWidth_ > 0 && w - 2 * kMargin > maxWidth_) w = Limit(maxWidth_) + 2 * kMargin;
    // At 14 pixels the control inside has size 0; anything less would make it negative.
    w = std::max(w, 2 * kMargin);
    h = std::max(h, 2 * kMargin);
    // A dragged left or top edge moves; the opposite edge stays where it was.
    if (drag.left) left = right - w;
    if (drag.top) top = bottom - h;
  }
  QRect result(left, top, w, h);
  const QWidget* container = parentWidget();
  if (!limitToContainer_ || !attached_ || !container) return result;
  // The control (the frame less its margin) stays inside the container.
  const QRect inside = container->rect().adjusted(-kMargin, -kMargin, kMargin, kMargin);
  if (!sizing) {
    // In a container 300 wide, inside runs from -7 to 306, so a frame of 114 can start at 193 at
    // most. The max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow; a frame too large for the container is held at its left edge.
    result.moveLeft(std::clamp(result.left(), inside.left(), std::max(inside.left(), inside.right() + 1 - w)));
    result.moveTop(std::clamp(result.top(), inside.top(), std::max(inside.top(), inside.bottom() + 1 - h)));
    return result;
  }
  // setLeft and its siblings move one edge and keep the opposite one, so the frame is cut rather
  // than shifted. The other bound keeps it at least two margins wide.
  if (drag.left) result.setLeft(std::clamp(result.left(), inside.left(), result.right() + 1 - 2 * kMargin));
  if (drag.top) result.setTop(std::clamp(result.top(), inside.top(), result.bottom() + 1 - 2 * kMargin));
  if (drag.right) result.setRight(std::clamp(result.right(), result.left() + 2 * kMargin - 1, inside.right()));
  if (drag.bottom) result.setBottom(std::clamp(result.bottom(), result.top() + 2 * kMargin - 1, inside.bottom()));
  return result;
}

void Resizer::HandlePressed(int index, QPoint at) {
  drag_ = DragOf(kHandles[index].tag);
  dragStart_ = at;
}

void Resizer::HandleMoved(QPoint at) {
  // Positions are relative to the handle, which travels with the frame, so dragStart_ stays as
  // pressed and the difference is just the distance still to cover. Pressed at 3 and now at 13,
  // the frame goes 10 further, after which the same pointer position reads 3 again.
  const QRect frame = DraggedFrame(geometry(), drag_, at.x() - dragStart_.x(), at.y() - dragStart_.y());
  const bool sizing = drag_.left || drag_.top || drag_.right || drag_.bottom;
  // The control first, so a handler reads the geometry of this step; the frame follows.
  PlaceAttached(frame);
  if (attached_ && attached_->parentWidget()) attached_->parentWidget()->update();
  if (sizing) emit Resize();
  else emit Move();
  // A change of size leads to resizeEvent, which puts the handles and the mask back in place.
  setGeometry(frame);
}

}  // namespace vorlane
