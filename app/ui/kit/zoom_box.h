// ZoomBox: one picture at a power-of-two zoom, either sized to the zoomed picture (AutoSize) or
// shown in part in a fixed area with scroll bars. The picture is drawn without smoothing. Mouse
// positions are reported divided by the zoom factor; Resize follows every layout so the window
// around it can arrange itself.
#pragma once

#include <QFrame>
#include <QImage>

#include <cstdint>

#include "app/ui/kit/zoom_box_geometry.h"

class QScrollBar;

namespace vorlane {

class ZoomBoxView;

class ZoomBox : public QFrame {
  Q_OBJECT

 public:
  explicit ZoomBox(QWidget* parent = nullptr);

  bool AutoSize() const { return geometry_.autoSize; }
  void SetAutoSize(bool on);
  int32_t CenterX() const { return geometry_.centerX; }
  void SetCenterX(int32_t x);
  int32_t CenterY() const { return geometry_.centerY; }
  void SetCenterY(int32_t y);
  // Centres the view on the picture point (x, y) as far as the scroll bars allow.
  void CenterOn(int32_t x, int32_t y);
  int32_t ZoomLevel() const { return geometry_.zoomLevel; }
  void SetZoomLevel(int32_t level);
  // The picture at its own size; setting it lays the box out again.
  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture);
  // The picture as displayed, zoomed.
  const QImage& Image() const { return image_; }
  int32_t PictureWidth() const { return picture_.width(); }
  int32_t PictureHeight() const { return picture_.height(); }
  // The client area, pixels.
  int32_t ScaleWidth() const { return contentsRect().width(); }
  int32_t ScaleHeight() const { return contentsRect().height(); }
  // Draws the visible part of the picture.
  void Redraw();

  QScrollBar* WidthScroll() const { return widthScroll_; }
  QScrollBar* HeightScroll() const { return heightScroll_; }
  QWidget* View() const;

 signals:
  void Resize();
  // X, Y: the view position divided by the zoom factor; corrected: the view position in whole pixels.
  void MouseDown(int button, int shift, float x, float y, int correctedX, int correctedY);
  void MouseMove(int button, int shift, float x, float y);
  void MouseUp(int button, int shift, float x, float y);
  void DblClick();
  void Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  friend class ZoomBoxView;
  void UpdateLayout();
  void PlaceScrollBars();
  void MirrorScrollBar(QScrollBar* bar, const ZoomScroll& state);
  void ScrollChanged(Qt::Orientation orientation, int value);

  ZoomBoxGeometry geometry_;
  QImage picture_;
  QImage image_;
  ZoomBoxView* view_;
  QScrollBar* widthScroll_;
  QScrollBar* heightScroll_;
  int layoutDepth_ = 0;
  bool mirroring_ = false;
};

}  // namespace vorlane
