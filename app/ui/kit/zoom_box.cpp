/*
 * Setters write into geometry_, then call UpdateLayout when sizes may change or just Redraw when
 * only the centre moves. UpdateLayout sizes the view, picks the bars, fits the frame around the
 * view and ends in Redraw, which renders image_ for the view's paintEvent to copy. A moved scroll
 * bar comes back through ScrollChanged as a new centre. geometry_ holds the state and the
 * QScrollBars mirror it; layoutDepth_ and mirroring_ keep resizes and value changes made here from
 * starting another round.
 */
#include "app/ui/kit/zoom_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace vorlane {

namespace {

// A bit mask: a press or release passes its one button, a move passes those held, so left and
// right together give 3.
int ButtonsOf(Qt::MouseButtons buttons) {
  return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
         (buttons & Qt::MiddleButton ? 4 : 0);
}

int ShiftOf(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
         (modifiers & Qt::AltModifier ? 4 : 0);
}

}  // namespace

// The visible view: paints the box's zoomed image and turns its mouse input into the box's events.
class ZoomBoxView final : public QWidget {
 public:
  explicit ZoomBoxView(ZoomBox& box) : QWidget(&box), box_(box) { setObjectName("Main"); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.drawImage(0, 0, box_.image_);
  }
  void mousePressEvent(QMouseEvent* event) override {
    const QPointF at = event->position();
    // At zoom level 1 the factor is 2, so view pixel 101 is reported as 50.5. The source origin is
    // not added: in a scrolled view this is the distance from the drawn part's corner.
    const float f = static_cast<float>(box_.geometry_.Factor());
    emit box_.MouseDown(ButtonsOf(event->button()), ShiftOf(event->modifiers()), static_cast<float>(at.x()) / f,
                        static_cast<float>(at.y()) / f, RoundHalfEven(at.x()), RoundHalfEven(at.y()));
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const QPointF at = event->position();
    const float f = static_cast<float>(box_.geometry_.Factor());
    emit box_.MouseMove(ButtonsOf(event->buttons()), ShiftOf(event->modifiers()), static_cast<float>(at.x()) / f,
                        static_cast<float>(at.y()) / f);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const QPointF at = event->position();
    const float f = static_cast<float>(box_.geometry_.Factor());
    emit box_.MouseUp(ButtonsOf(event->button()), ShiftOf(event->modifiers()), static_cast<float>(at.x()) / f,
                      static_cast<float>(at.y()) / f);
    // Qt keeps sending events to the pressed widget while the mouse is outside it, so a release
    // may land elsewhere; that gives MouseUp without Click.
    if (rect().contains(at.toPoint())) emit box_.Click();
  }
  // The second press of a double click arrives here and not in mousePressEvent, so it sends no
  // MouseDown, though its release still sends MouseUp.
  void mouseDoubleClickEvent(QMouseEvent*) override { emit box_.DblClick(); }

 private:
  ZoomBox& box_;
};

ZoomBox::ZoomBox(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  // Created before the bars, so that these siblings stack above it.
  view_ = new ZoomBoxView(*this);
  widthScroll_ = new QScrollBar(Qt::Horizontal, this);
  widthScroll_->setObjectName("WidthScroll");
  heightScroll_ = new QScrollBar(Qt::Vertical, this);
  heightScroll_->setObjectName("HeightScroll");
  for (QScrollBar* bar : {widthScroll_, heightScroll_}) {
    bar->hide();
    // Range and value are set before the connect, so the starting values do not reach
    // ScrollChanged.
    bar->setRange(1, 1);
    bar->setValue(1);
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { ScrollChanged(bar->orientation(), value); });
  }
  UpdateLayout();
}

QWidget* ZoomBox::View() const { return view_; }

void ZoomBox::SetAutoSize(bool on) {
  geometry_.autoSize = on;
  UpdateLayout();
}

// Moves the source rectangle but not the bar's value; CenterOn does both.
void ZoomBox::SetCenterX(int32_t x) {
  geometry_.centerX = x;
  Redraw();
}

void ZoomBox::SetCenterY(int32_t y) {
  geometry_.centerY = y;
  Redraw();
}

void ZoomBox::SetZoomLevel(int32_t level) {
  geometry_.zoomLevel = level;
  UpdateLayout();
}

void ZoomBox::SetPicture(const QImage& picture) {
  picture_ = picture.isNull() ? QImage() : picture;
  UpdateLayout();
}

void ZoomBox::CenterOn(int32_t x, int32_t y) {
  geometry_.centerX = x;
  geometry_.centerY = y;
  int32_t value = 0;
  // With a picture 100 wide and Max 60, x = 70 gives value 50 and the centre is recomputed as 70.
  // For x = 10 the value would be -10, which the bar refuses, so the raw centre stays and Source
  // clamps the origin to 0.
  if (geometry_.ScrollValueForCenterX(x, value) && geometry_.widthScroll.Accepts(value) &&
      value != geometry_.widthScroll.value) {
    geometry_.widthScroll.value = value;
    geometry_.centerX = geometry_.CenterXForScroll();
    MirrorScrollBar(widthScroll_, geometry_.widthScroll);
  }
  if (geometry_.ScrollValueForCenterY(y, value) && geometry_.heightScroll.Accepts(value) &&
      value != geometry_.heightScroll.value) {
    geometry_.heightScroll.value = value;
    geometry_.centerY = geometry_.CenterYForScroll();
    MirrorScrollBar(heightScroll_, geometry_.heightScroll);
  }
  Redraw();
}

void ZoomBox::UpdateLayout() {
  ++layoutDepth_;
  geometry_.client = contentsRect().size();
  geometry_.picture = picture_.size();
  const QSize view = geometry_.ViewSize();
  view_->setGeometry(QRect(contentsRect().topLeft(), view));
  geometry_.ChooseBars(view);
  const QSize outer = view + QSize(ZoomBoxGeometry::kBorder, ZoomBoxGeometry::kBorder);
  // On a visible box resize() calls resizeEvent at once; the raised layoutDepth_ keeps that from
  // laying out again.
  if (size() != outer) resize(outer);
  --layoutDepth_;
  Redraw();
  emit Resize();
}

void ZoomBox::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  if (layoutDepth_ == 0) UpdateLayout();
  PlaceScrollBars();
}

bool ZoomBox::event(QEvent* event) {
  // The box's tool tip shows over the picture too.
  if (event->type() == QEvent::ToolTipChange) view_->setToolTip(toolTip());
  return QFrame::event(event);
}

void ZoomBox::PlaceScrollBars() {
  const QRect client = contentsRect();
  const int bar = ZoomBoxGeometry::kBar;
  const bool both = geometry_.widthScroll.shown && geometry_.heightScroll.shown;
  // QRect's bottom() is top plus height less 1, hence the + 1. With both bars shown, the corner
  // square where they meet is left free.
  widthScroll_->setGeometry(client.left(), client.bottom() + 1 - bar, client.width() - (both ? bar : 0), bar);
  heightScroll_->setGeometry(client.right() + 1 - bar, client.top(), bar,
                             client.height() - (geometry_.widthScroll.shown ? bar : 0));
  widthScroll_->setVisible(geometry_.widthScroll.shown);
  heightScroll_->setVisible(geometry_.heightScroll.shown);
}

void ZoomBox::MirrorScrollBar(QScrollBar* bar, const ZoomScroll& state) {
  mirroring_ = true;
  // Max can lie below Min, for example 0 against 1 when the whole picture fits, and a QScrollBar
  // needs its range in ascending order.
  bar->setRange(std::min(state.min, state.max), std::max(state.min, state.max));
  bar->setValue(state.value);
  mirroring_ = false;
}

void ZoomBox::ScrollChanged(Qt::Orientation orientation, int value) {
  // Without this check a mirrored value would replace the centre being drawn and call Redraw from
  // inside Redraw.
  if (mirroring_) return;
  if (orientation == Qt::Horizontal) {
    geometry_.widthScroll.value = value;
    SetCenterX(geometry_.CenterXForScroll());
  } else {
    geometry_.heightScroll.value = value;
    SetCenterY(geometry_.CenterYForScroll());
  }
}

void ZoomBox::Redraw() {
  const QSize view = view_->size();
  PlaceScrollBars();
  // A view narrower or lower than a bar would give a negative size, which becomes 0 here and leads
  // to a null image.
  const QSize drawn = geometry_.DrawnSize(view).expandedTo(QSize(0, 0));
  const QRect source = geometry_.Source(view);
  geometry_.SetScrollRanges(view);
  MirrorScrollBar(widthScroll_, geometry_.widthScroll);
  MirrorScrollBar(heightScroll_, geometry_.heightScroll);
  if (image_.size() != drawn) image_ = QImage(drawn, QImage::Format_RGB32);
  if (!image_.isNull()) {
    // Filled first, because the source may reach past the picture and those pixels stay uncovered.
    image_.fill(palette().window().color());
    if (!picture_.isNull()) {
      QPainter p(&image_);
      p.setRenderHint(QPainter::SmoothPixmapTransform, false);
      p.drawImage(QRect(QPoint(0, 0), drawn), picture_, source);
    }
  }
  view_->update();
}

}  // namespace vorlane
