/*
 * Paints the picture areas on black inside a sunken border. Both classes fetch the picture at each
 * paint, so a repaint is enough to show a new one.
 */
#include "app/ui/video/picture_frames.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "app/engine/seams/capture_source.h"
#include "app/engine/view/zoom_view.h"
#include "imaging/dib_section.h"

namespace vorlane {

namespace {

// kPictureBorder covers two opposite sides together, so one side takes half.
constexpr int kBorder = kPictureBorder / 2;

void SinkBorder(QFrame& frame) {
  frame.setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame.setLineWidth(kBorder);
  frame.setAutoFillBackground(true);
  QPalette palette = frame.palette();
  palette.setColor(QPalette::Window, Qt::black);
  frame.setPalette(palette);
}

}  // namespace

CapturePicture::CapturePicture(const CaptureSource& capture, QWidget* parent) : QFrame(parent), capture_(capture) {
  setObjectName("CaptureFrame");
  SinkBorder(*this);
}

void CapturePicture::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  const DIBSection& picture = capture_.Picture();
  const QRect inner = contentsRect();
  if (picture.IsEmpty() || inner.isEmpty()) return;
  // The section's rows run bottom-up: paint its memory upside down.
  const QImage rows(picture.PointerToBits(), picture.Width(), picture.Height(), picture.BytesPerScanLine(),
                    QImage::Format_BGR888);
  QPainter painter(this);
  // The origin moves to the lower left corner and y then grows upwards. At its own size, row 0 of
  // a 288-row picture lands on the lowest line and row 287 on the top one.
  painter.translate(inner.left(), inner.top() + inner.height());
  painter.scale(1, -1);
  painter.drawImage(QRect(0, 0, inner.width(), inner.height()), rows);
}

DisplayFrame::DisplayFrame(const ZoomView& view, QWidget* parent) : QFrame(parent), view_(view) {
  setObjectName("DisplayFrame");
  SinkBorder(*this);
}

void DisplayFrame::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  const QImage& picture = view_.ZoomedPicture();
  if (picture.isNull()) return;
  QPainter painter(this);
  painter.setClipRect(contentsRect());
  painter.drawImage(contentsRect().topLeft(), picture);
}

void DisplayFrame::mousePressEvent(QMouseEvent* event) {
  // With the 2-pixel border, a press at (13, 285) of the widget is reported as (11, 283).
  if (Pressed) Pressed(event->position() - QPointF(contentsRect().topLeft()));
}

}  // namespace vorlane
