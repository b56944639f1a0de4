// The zoom box's arithmetic without widgets: the view size, which scroll bars show, the source
// rectangle of the picture that fills the view, and the scroll bars' ranges and centre mapping.
// Sizes are pixels; the zoom factor is 2 to the power of the zoom level.
#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>

namespace vorlane {

// One scroll bar as the box keeps it: Min 1 and Value 1 at first; Max set by each drawing.
struct ZoomScroll {
  bool shown = false;
  int32_t min = 1;
  int32_t max = 1;
  int32_t value = 1;

  // The bar takes values between Min and Max, in either order.
  bool Accepts(int32_t candidate) const;
};

struct ZoomBoxGeometry {
  static constexpr int32_t kBar = 17;    // scroll bar thickness
  static constexpr int32_t kBorder = 4;  // outer size less client size

  // Inputs.
  QSize client;   // the box's inner area
  QSize picture;  // empty when there is no picture
  int32_t zoomLevel = 0;
  bool autoSize = false;
  int32_t centerX = 0;
  int32_t centerY = 0;
  ZoomScroll widthScroll;
  ZoomScroll heightScroll;

  double Factor() const;
  // The view's size: the zoomed picture in auto-size mode, else the client area.
  QSize ViewSize() const;
  // Layout step 3: which bars show for a view of that size.
  void ChooseBars(QSize view);
  // The drawn area of the view: the view less the bars shown.
  QSize DrawnSize(QSize view) const;
  // The part of the picture drawn into DrawnSize, centred on (centerX, centerY) and clamped.
  QRect Source(QSize view) const;
  // Drawing step 5: each bar's Max becomes the picture's extent less the source's (a Value past
  // the new range is pulled into it).
  void SetScrollRanges(QSize view);

  // The centre a bar's value stands for (the bars' Change).
  int32_t CenterXForScroll() const;
  int32_t CenterYForScroll() const;
  // The bar value that stands for a centre; false when it does not fit 16 bits.
  bool ScrollValueForCenterX(int32_t x, int32_t& value) const;
  bool ScrollValueForCenterY(int32_t y, int32_t& value) const;
};

// Whole number nearest to value, halves to even.
int32_t RoundHalfEven(double value);

}  // namespace vorlane
