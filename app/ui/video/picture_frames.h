// The two picture areas of the video windows, each inside a 2-pixel sunken border: the live
// picture of a capture control that has no widget of its own, and the motion window's display.
#pragma once

#include <QFrame>

#include <functional>

namespace vorlane {

class CaptureSource;
class ZoomView;

// Paints the capture control's current picture stretched onto its inner area.
class CapturePicture final : public QFrame {
 public:
  CapturePicture(const CaptureSource& capture, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const CaptureSource& capture_;
};

// Paints the zoomed picture one to one; a mouse press reports its place on the picture.
class DisplayFrame final : public QFrame {
 public:
  DisplayFrame(const ZoomView& view, QWidget* parent);

  // Any button; the place in pixels of the picture.
  std::function<void(QPointF place)> Pressed;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  const ZoomView& view_;
};

}  // namespace vorlane
