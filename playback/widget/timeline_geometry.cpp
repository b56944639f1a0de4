/*
 * Turns minutes of the day into pixel columns and back, and a control width into dialog units for
 * the timeline row. Bars and marker lines share one minute-to-column formula, so a marker stands
 * exactly on the bar of its minute. The functions keep no state, and a width of zero or less gives
 * no bars and no clicked minute.
 */
#include "playback/widget/timeline_geometry.h"

#include <algorithm>

namespace vorlane {

int32_t TimelineColumn(int32_t minute, int32_t width) {
  // The product is taken in 64 bits so that a large width cannot overflow. Minutes 0..1439 fall in
  // columns 0..width - 1.
  return static_cast<int32_t>(int64_t{width} * minute / TimelineMinutes);
}

std::vector<TimelineBar> TimelineBars(const std::array<int32_t, TimelineMinutes>& minuteCounts, int32_t width,
                                      int32_t height) {
  std::vector<TimelineBar> bars;
  if (width <= 0 || height <= 0) return bars;
  std::vector<int64_t> sums(static_cast<size_t>(width) + 1, 0);
  for (int32_t minute = 0; minute < TimelineMinutes; ++minute) {
    sums[static_cast<size_t>(TimelineColumn(minute, width))] += std::max(minuteCounts[minute], 0);
  }
  // At least 1, so that a day without stills does not divide by zero.
  const int64_t busiest = std::max<int64_t>(1, *std::max_element(sums.begin(), sums.end()));
  for (size_t x = 0; x < sums.size(); ++x) {
    if (sums[x] <= 0) continue;
    const int64_t barHeight = std::max<int64_t>(2, sums[x] * height / busiest);
    bars.push_back({static_cast<int32_t>(x), static_cast<int32_t>(barHeight)});
  }
  return bars;
}

int32_t MarkerX(int32_t minute, int32_t width) { return TimelineColumn(minute, width); }

std::optional<int32_t> ClickMinute(int32_t x, int32_t width) {
  if (width <= 0) return std::nullopt;
  x = std::clamp(x, 0, width);
  const auto minute = static_cast<int32_t>(static_cast<double>(TimelineMinutes) / width * x);
  return std::min(minute, TimelineMinutes - 1);
}

TimelineRowUnits LayoutTimelineRow(int32_t width, double pixelsPer100Units, bool asianLayout) {
  TimelineRowUnits row;
  const double unitsPerPixel = pixelsPer100Units > 0 ? 100.0 / pixelsPer100Units : 0.0;
  // Below 15 pixels this goes negative; the caller has to clamp it.
  row.timelineUnits = static_cast<int32_t>((width - 15) * unitsPerPixel);
  row.sliderUnits = static_cast<int32_t>((width - 6) * unitsPerPixel);
  const double step = row.timelineUnits / 6.0;
  row.hourLabelUnits[0] = 5;
  // The fraction is carried from label to label and cut only when stored, so rounding errors do
  // not add up.
  double at = step - 2;
  for (size_t i = 1; i <= 5; ++i, at += step) row.hourLabelUnits[i] = static_cast<int32_t>(at);
  row.hourLabelUnits[6] = row.timelineUnits - (asianLayout ? 8 : 10);
  return row;
}

DialogUnits DialogUnitsOf(int32_t averageCharWidth, int32_t fontHeight) {
  DialogUnits units;
  // A metric of zero or less leaves the default scale in place.
  if (averageCharWidth > 0) units.x = averageCharWidth / 4.0;
  if (fontHeight > 0) units.y = fontHeight / 8.0;
  return units;
}

}  // namespace vorlane
