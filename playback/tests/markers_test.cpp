/*
 * Checks how start marker 0 and stop marker 1 are placed, and how they bound the stills handed out
 * for an AVI. MarkAt moves to a still first because SetMarker marks the current position, while
 * SetMarkerByName looks the still up by name. PrepareForAVI comes before the walk with
 * NextAVIImage, which ends at an empty name.
 */
#include <gtest/gtest.h>

#include "playback/tests/playback_fixture.h"

namespace vorlane {
namespace {

using testing::Lines;

class Markers : public testing::LoadedDay {
 protected:
  // One still a minute from 08:00, so still 14 is the one at 08:14.
  void SetUp() override { LoadMinutes(20); }
  std::string Changed(int id, size_t still) const { return "MarkerChanged(" + std::to_string(id) + "," + Name(still) + ")"; }
  void MarkAt(int which, int32_t still) {
    core.SeekFrame(still, 0);
    core.SetMarker(which);
  }
  Lines Range() {
    Lines names;
    // The empty name is the end signal, so it is not added to the result.
    for (std::string name = core.NextAVIImage(); !name.empty(); name = core.NextAVIImage()) names.push_back(name);
    return names;
  }
  Lines Names(size_t from, size_t to) const {
    Lines names;
    for (size_t i = from; i <= to; ++i) names.push_back(Name(i));
    return names;
  }
};

TEST_F(Markers, StartAfterStopSwapsAndStopOnStartClears) {
  MarkAt(1, 14);
  MarkAt(0, 16);
  // A start at 16 behind the stop at 14 swaps them: start becomes 14, stop becomes 16, and both
  // changes are reported.
  EXPECT_EQ(events.Take(), (Lines{Changed(1, 14), Changed(0, 14), Changed(1, 16)}));
  EXPECT_EQ(core.GetMarkerName(0), BareName(14));
  EXPECT_EQ(core.GetMarkerName(1), BareName(16));

  MarkAt(1, 14);
  EXPECT_EQ(events.Take(), (Lines{"MarkerChanged(0,)", "MarkerChanged(1,)"}));
  EXPECT_EQ(core.GetMarkerName(0), "");
  core.SetMarker(2);
  EXPECT_TRUE(events.Take().empty());
}

TEST_F(Markers, RangeHandsOutTheMarkedStills) {
  MarkAt(0, 10);
  MarkAt(1, 14);
  events.Take();
  EXPECT_EQ(core.PrepareForAVI(), 0);
  // Both ends count: 14 - 10 + 1 = 5.
  EXPECT_EQ(core.TotalAVIFrames(), 5);
  EXPECT_EQ(Range(), Names(10, 14));
  EXPECT_EQ(core.NextAVIImage(), "");

  core.SetMarkerByName(1, "");
  EXPECT_EQ(events.Take(), Lines{"MarkerChanged(1,)"});
  // With the stop marker gone there is no range, reported as 1 here and as a count of 0.
  EXPECT_EQ(core.PrepareForAVI(), 1);
  EXPECT_EQ(core.TotalAVIFrames(), 0);
}

TEST_F(Markers, MarkersSetByNameInReverseStillGiveTheRangeInDayOrder) {
  core.SetMarkerByName(0, BareName(14));
  core.SetMarkerByName(1, BareName(10));
  // Setting by name does not swap the markers as SetMarker does; only the range is put in day
  // order.
  EXPECT_EQ(events.Take(), (Lines{Changed(0, 14), Changed(1, 10)}));
  EXPECT_EQ(core.GetMarkerName(0), BareName(14));  // stored as set
  EXPECT_EQ(core.TotalAVIFrames(), 5);
  EXPECT_EQ(core.PrepareForAVI(), 0);
  EXPECT_EQ(Range(), Names(10, 14));
}

TEST_F(Markers, NamesThatNoStillBears) {
  // 08:10 has a still of another name: the marker goes to the first still of a later minute.
  core.SetMarkerByName(0, "20240315081030x.jpg");
  EXPECT_EQ(events.Take(), Lines{Changed(0, 11)});

  // Not found: the marker stays and the event carries the empty name.
  for (const char* name : {"20240315083000x.jpg", "2024031", "20240315ab12x.jpg", "20240315"}) {
    core.SetMarkerByName(0, name);
    // 08:30 lies after the last still at 08:19, and the other names lack digits where the hour and
    // minute belong.
    EXPECT_EQ(events.Take(), Lines{"MarkerChanged(0,)"}) << name;
    EXPECT_EQ(core.GetMarkerName(0), BareName(11)) << name;
  }
  core.SetMarkerByName(0, "");
  EXPECT_EQ(events.Take(), Lines{"MarkerChanged(0,)"});
  // The event text equals that of a failed lookup, so only the stored name shows that an empty
  // name really clears the marker.
  EXPECT_EQ(core.GetMarkerName(0), "");
}

}  // namespace
}  // namespace vorlane
