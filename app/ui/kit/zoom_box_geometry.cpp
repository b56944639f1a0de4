/*
 * Pure calculations on the fields of ZoomBoxGeometry, each step relying on the one before.
 * ChooseBars sets the shown flags, DrawnSize subtracts the shown bars, Source turns that area into
 * picture pixels, and SetScrollRanges derives each Max from the source. The mapping between centre
 * and bar value reads that Max, so it matches the view last passed to SetScrollRanges.
 */
#include "app/ui/kit/zoom_box_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vorlane {

namespace {

bool ScrollValueFor(double center, int32_t picture, int32_t max, int32_t& value) {
  // The picture's middle corresponds to half of Max: for a picture of 100 and Max 60, centre 70
  // gives 70 - 50 + 30 = 50. The range is tested before the cast, and on false value is left
  // untouched.
  const double wanted = std::nearbyint(center - picture / 2.0 + max / 2.0);
  if (wanted < std::numeric_limits<int16_t>::min() || wanted > std::numeric_limits<int16_t>::max()) return false;
  value = static_cast<int32_t>(wanted);
  return true;
}

// Step 4 of the drawing: the origin around the centre, kept at 0 or pulled back from the far edge.
int32_t SourceOrigin(int32_t center, int32_t sourceSize, int32_t pictureSize) {
  // For a picture of 100 and a source of 40, centre 90 gives 70, which would end at 110, so the
  // origin becomes 60.
  int32_t origin = static_cast<int32_t>(std::ceil(center - sourceSize / 2.0));
  if (origin < 0) return 0;
  if (origin > 0 && origin + sourceSize > pictureSize) return pictureSize - sourceSize;
  return origin;
}

void SetMax(ZoomScroll& bar, int32_t max) {
  if (bar.max == max) return;
  bar.max = max;
  // std::clamp needs ordered bounds, and Max may be below Min. A Max falling from 60 to 30 pulls a
  // value of 50 down to 30.
  bar.value = std::clamp(bar.value, std::min(bar.min, max), std::max(bar.min, max));
}

}  // namespace

// Relies on the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The value must fit 32 bits.
int32_t RoundHalfEven(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

bool ZoomScroll::Accepts(int32_t candidate) const {
  return candidate >= std::min(min, max) && candidate <= std::max(min, max);
}

// Level 1 gives 2, level 0 gives 1 and level -1 gives 0.5.
double ZoomBoxGeometry::Factor() const { return std::ldexp(1.0, zoomLevel); }

QSize ZoomBoxGeometry::ViewSize() const {
  if (picture.isEmpty() || !autoSize) return client;
  const float f = static_cast<float>(Factor());
  return {RoundHalfEven(static_cast<float>(picture.width()) * f),
          RoundHalfEven(static_cast<float>(picture.height()) * f)};
}

void ZoomBoxGeometry::ChooseBars(QSize view) {
  const float f = static_cast<float>(Factor());
  const float zw = f * static_cast<float>(picture.width());
  const float zh = f * static_cast<float>(picture.height());
  const float vw = static_cast<float>(view.width());
  const float vh = static_cast<float>(view.height());
  const bool fitsWidth = zw <= vw;
  const bool fitsHeight = zh <= vh;
  if (fitsWidth && fitsHeight) {
    widthScroll.shown = heightScroll.shown = false;
  } else if (zw + kBar > vw && zh + kBar > vh) {
    widthScroll.shown = heightScroll.shown = true;
  } else if (fitsWidth) {
    widthScroll.shown = false;
    heightScroll.shown = true;
  } else {
    widthScroll.shown = true;
    heightScroll.shown = false;
  }
}

QSize ZoomBoxGeometry::DrawnSize(QSize view) const {
  return {view.width() - (heightScroll.shown ? kBar : 0), view.height() - (widthScroll.shown ? kBar : 0)};
}

QRect ZoomBoxGeometry::Source(QSize view) const {
  const QSize drawn = DrawnSize(view);
  const double f = Factor();
  // 183 drawn pixels at factor 2 give 91.5, rounded to 92 picture pixels.
  const int32_t sw = RoundHalfEven(drawn.width() / f);
  const int32_t sh = RoundHalfEven(drawn.height() / f);
  return {SourceOrigin(centerX, sw, picture.width()), SourceOrigin(centerY, sh, picture.height()), sw, sh};
}

void ZoomBoxGeometry::SetScrollRanges(QSize view) {
  const QRect source = Source(view);
  SetMax(widthScroll, picture.width() - source.width());
  SetMax(heightScroll, picture.height() - source.height());
}

int32_t ZoomBoxGeometry::CenterXForScroll() const {
  // For a picture of 100, Max 60 and value 60 the centre is 80; a source of 40 then starts at 60
  // and ends at the picture's edge.
  return RoundHalfEven(picture.width() / 2.0 + widthScroll.value - widthScroll.max / 2.0);
}

int32_t ZoomBoxGeometry::CenterYForScroll() const {
  return RoundHalfEven(picture.height() / 2.0 + heightScroll.value - heightScroll.max / 2.0);
}

bool ZoomBoxGeometry::ScrollValueForCenterX(int32_t x, int32_t& value) const {
  return ScrollValueFor(x, picture.width(), widthScroll.max, value);
}

bool ZoomBoxGeometry::ScrollValueForCenterY(int32_t y, int32_t& value) const {
  return ScrollValueFor(y, picture.height(), heightScroll.max, value);
}

}  // namespace vorlane
