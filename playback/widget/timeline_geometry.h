// The player's motion timeline and timeline row as plain arithmetic: columns, bars, marker lines,
// clicks and the hour labels. Widths are pixels unless they say dialog units.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vorlane {

inline constexpr int32_t TimelineMinutes = 1440;

// The column minute falls in on a timeline width pixels wide.
int32_t TimelineColumn(int32_t minute, int32_t width);

// One red bar: its column and its height from the bottom.
struct TimelineBar {
  int32_t x = 0;
  int32_t height = 0;
};

// A bar for every column whose minutes hold stills, as high as its share of the busiest column
// (at least 2 pixels). Columns are summed over the minutes they cover.
std::vector<TimelineBar> TimelineBars(const std::array<int32_t, TimelineMinutes>& minuteCounts, int32_t width,
                                      int32_t height);

// The x of a marker line at minute.
int32_t MarkerX(int32_t minute, int32_t width);

// The minute a click at x asks for: x is taken within 0..width and the minute is at most 1439.
// None when the timeline has no width.
std::optional<int32_t> ClickMinute(int32_t x, int32_t width);

// The timeline row in dialog units, for a control width pixels wide where 100 dialog units are
// pixelsPer100Units pixels wide.
struct TimelineRowUnits {
  int32_t timelineUnits = 0;                 // T: the timeline's width, at x 5
  int32_t sliderUnits = 0;                   // the time slider's width, at x 2
  std::array<int32_t, 7> hourLabelUnits{};   // x of "00:00" .. "24:00"
};
TimelineRowUnits LayoutTimelineRow(int32_t width, double pixelsPer100Units, bool asianLayout);

// Horizontal and vertical pixels per dialog unit for a font's average character width and height.
struct DialogUnits {
  double x = 1.5;
  double y = 1.625;
  int32_t ToPixelsX(double units) const { return static_cast<int32_t>(units * x); }
  int32_t ToPixelsY(double units) const { return static_cast<int32_t>(units * y); }
};
DialogUnits DialogUnitsOf(int32_t averageCharWidth, int32_t fontHeight);

}  // namespace vorlane
