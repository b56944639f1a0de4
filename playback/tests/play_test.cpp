/*
 * Exercises playing, seeking, the time and speed sliders and the setters of PlaybackCore on a day
 * loaded from an index. PlayStep is called directly in place of timer ticks, and the results are
 * read from the event log, the view log and the fake timer. Both logs are emptied by Take, and
 * Steps takes the event lines too, so lines left by earlier calls show up at the front of its
 * result.
 */
#include <gtest/gtest.h>

#include "playback/history_format.h"
#include "playback/tests/playback_fixture.h"

namespace vorlane {
namespace {

using testing::EventLog;
using testing::Lines;

using Playing = testing::LoadedDay;

TEST_F(Playing, ForwardPlayRunsOffTheEndAndStartsOverFromTheEarliest) {
  LoadFive();
  core.ScrollTimeSlider(8, 0);  // any position; then run off the end to have none
  core.Play();
  EXPECT_EQ(timer.interval, 200);
  EXPECT_TRUE(timer.running);
  events.Take();
  // Operation 1 counts from the latest still, so this is the last one and the next step has
  // nowhere to go.
  core.SeekFrame(0, 1);
  EXPECT_EQ(Steps(2), (Lines{"UpdateImage()", "OnStop"}));
  EXPECT_FALSE(timer.running);
  EXPECT_FALSE(core.IsPlaying());
  // Running off the end leaves no current position, which reads as an empty name.
  EXPECT_EQ(core.GetOtherFrame(0), "");

  core.Play();
  // The first step shows the earliest still rather than moving on from it.
  EXPECT_EQ(Steps(7), (Lines{"OnPlay", Update(0), Update(1), Update(2), Update(3), Update(4), "UpdateImage()",
                             "OnStop"}));
  // One start for each Play; the steps themselves do not start the timer again.
  EXPECT_EQ(timer.starts, 2);
}

TEST_F(Playing, BackwardPlayShowsTheEarliestOnceMoreThenStops) {
  LoadFive();
  core.ShowLastStill();
  core.PlayBackwardsCommand();
  EXPECT_EQ(view.Take(), (Lines{"Time(12:00)", "Buttons(-B)"}));
  // Update(4) comes from ShowLastStill above, since the events were not taken before the steps.
  EXPECT_EQ(Steps(7), (Lines{Update(4), "OnPlay", Update(3), Update(2), Update(1), Update(0), "UpdateImage()",
                             "OnStop"}));
}

TEST_F(Playing, PlayButtonsStopOnSecondClickAndReverse) {
  LoadFive();
  core.PlayForwardsCommand();
  // A second click on the active direction stops; a click on the other direction below stops and
  // then plays that way.
  core.PlayForwardsCommand();
  EXPECT_EQ(events.Take(), (Lines{"OnPlay", "OnStop"}));
  EXPECT_EQ(view.Take(), (Lines{"Buttons(F-)", "Buttons(--)"}));
  core.PlayForwardsCommand();
  core.PlayBackwardsCommand();
  EXPECT_EQ(events.Take(), (Lines{"OnPlay", "OnStop", "OnPlay"}));
  EXPECT_TRUE(core.IsPlaying());
  core.Stop();
  core.Stop();
  // Stopping when already stopped raises no second OnStop.
  EXPECT_EQ(events.Take(), (Lines{"OnStop"}));
}

TEST_F(Playing, PlayOnAnEmptyDayStopsAtTheFirstStep) {
  Load({});
  core.Play();
  EXPECT_EQ(Steps(1), (Lines{"OnPlay", "OnStop"}));
}

TEST_F(Playing, HandlersMayCallBackIn) {
  LoadFive();
  struct Reentrant : EventLog {
    PlaybackCore* core = nullptr;
    void UpdateImage(const std::string& name) override {
      EventLog::UpdateImage(name);
      // Runs while the outer PlayStep is still inside its event; if it were not ignored, still 1
      // would be reported as well.
      core->PlayStep();  // nested steps are ignored
      core->Stop();
    }
  } reentrant;
  reentrant.core = &core;
  core.SetEvents(&reentrant);
  core.Play();
  core.PlayStep();
  EXPECT_EQ(reentrant.Take(), (Lines{"OnPlay", Update(0), "OnStop"}));
}

TEST_F(Playing, ReloadWhilePlayingResumesWithoutWaiting) {
  LoadFive();
  core.Play();
  events.Take();
  view.Take();
  core.Reload();
  // Update(0) arrives although no PlayStep was called: the reload resumes play and shows a still
  // without waiting for a tick.
  EXPECT_EQ(events.Take(),
            (Lines{"OnStop", "LoadingSequence(0)", "LoadingSequence(2)", "OnPlay", Update(0)}));
  EXPECT_TRUE(timer.running);
  EXPECT_EQ(view.Take(), (Lines{"Buttons(--)", "EnableControls(0)", "EnableControls(1)", "Buttons(F-)",
                                "Time(10:15)"}));
}

TEST_F(Playing, SpeedSetsTheIntervalAtOnceAndIsClamped) {
  LoadFive();
  core.Play();
  view.Take();
  struct Case {
    int32_t speed;
    int16_t read;
    int32_t interval;
    const char* slider;
  };
  // Speeds are clamped to 0..7 and the slider runs the other way, at 7 - speed: speed 3 puts it at
  // 4, and 9 is read as 7 and puts it at 0.
  const Case cases[] = {{0, 0, 100, "SpeedSlider(7)"}, {7, 7, 2000, "SpeedSlider(0)"}, {3, 3, 750, "SpeedSlider(4)"},
                        {9, 7, 2000, "SpeedSlider(0)"}, {-1, 0, 100, "SpeedSlider(7)"}};
  for (const Case& c : cases) {
    core.SetSpeed(c.speed);
    EXPECT_EQ(core.Speed(), c.read);
    // No step or new Play comes between, so a speed change must reach the running timer by itself.
    EXPECT_EQ(timer.interval, c.interval);
    EXPECT_EQ(view.Take(), Lines{c.slider});
  }
}

TEST_F(Playing, GoToMinuteSettlesOnAMinuteWithStills) {
  LoadFive();  // minutes 615, 616 and 720
  struct Case {
    int32_t minute, direction, settled;
  };
  // A search that finds nothing in its direction falls back to the nearest end: 1439 forwards
  // settles on 720, the last minute, and 600 backwards on 615, the first. Minutes outside the day
  // behave the same way.
  const Case cases[] = {{600, 1, 615}, {617, 1, 720}, {1439, 1, 720}, {700, -1, 616},
                        {600, -1, 615}, {-50, -1, 615}, {5000, 0, 720}};
  for (const Case& c : cases) {
    EXPECT_EQ(core.GoToMinute(c.minute, c.direction), c.settled) << c.minute;
    EXPECT_EQ(core.Time(), c.settled);
  }
  // GoToMinute moves the position without reporting a still.
  EXPECT_TRUE(events.Take().empty());

  Load({});
  EXPECT_EQ(core.GoToMinute(600, 1), -1);
  EXPECT_EQ(core.Time(), 0);
}

TEST_F(Playing, TimeSliderSettlesOnTheLastStillGoingBackAndTheFirstGoingForward) {
  LoadFive();
  struct Case {
    int32_t sliderAt, code, position;
    size_t shown;
  };
  const Case cases[] = {
      {721, 1, 0, 4},  // one minute back: the last still of 12:00
      {700, 0, 0, 3},  // one minute on: the first still of the next minute with stills
      {617, 1, 0, 2},  // back to 10:16, which has one still
      {616, 1, 0, 0},  // back to 10:15, the day's first minute: its first still
  };
  for (const Case& c : cases) {
    // The step codes work from where the view's slider stands, so it is placed before the scroll;
    // 721 with code 1 becomes 720.
    view.SetTimeSlider(c.sliderAt);
    core.ScrollTimeSlider(c.code, c.position);
    EXPECT_EQ(events.Take(), Lines{Update(c.shown)}) << c.sliderAt;
  }
  view.SetTimeSlider(735);
  core.ScrollTimeSlider(3, 0);  // page back: only tracks
  EXPECT_TRUE(events.Take().empty());
  // A page is ten minutes: 735 - 10 = 725.
  EXPECT_EQ(view.TimeSliderPosition(), 725);
  core.ScrollTimeSlider(8, 0);
  // The release settles from the tracked 725 and not from the 0 passed with it, going back to the
  // last still of 12:00.
  EXPECT_EQ(events.Take(), Lines{Update(4)});
  EXPECT_EQ(view.Take().back(), "Time(12:00)");

  core.ScrollTimeSlider(4, 100);  // thumb dragged to 01:40, released: forwards to 10:15
  core.ScrollTimeSlider(8, 100);
  EXPECT_EQ(events.Take(), Lines{Update(0)});
}

TEST_F(Playing, SeeksByCount) {
  LoadFive();
  struct Case {
    int32_t frame;
    int16_t op;
    int32_t index;
  };
  // Operation 0 counts from the earliest and 1 from the latest: {2, 1} gives 4 - 2 = 2. Counts
  // beyond an end stop there, so {10, 1} gives 0 and {2000000000, 0} gives 4.
  const Case cases[] = {{0, 0, 0}, {2, 1, 2}, {10, 0, 4}, {10, 1, 0}, {-3, 1, 4}, {2000000000, 0, 4}};
  for (const Case& c : cases) {
    core.SeekFrame(c.frame, c.op);
    EXPECT_EQ(core.FrameIndex(), c.index) << c.frame << "/" << c.op;
  }
  EXPECT_TRUE(events.Take().empty());

  core.ShowFirstStill();
  core.ShowLastStill();
  EXPECT_EQ(events.Take(), (Lines{Update(0), Update(4)}));

  Load({});
  core.SeekFrame(0, 0);
  core.ShowFirstStill();
  // SeekFrame stays silent; the one line is from ShowFirstStill, which reports an empty name when
  // there is no still.
  EXPECT_EQ(events.Take(), Lines{"UpdateImage()"});
}

TEST_F(Playing, RelativeMovesAndLookAhead) {
  LoadFive();
  core.SeekFrame(0, 1);
  EXPECT_EQ(core.GetOtherFrame(1), "");
  EXPECT_EQ(core.GetOtherFrame(-4), Name(0));
  EXPECT_EQ(core.GetOtherFrame(-5), "");
  // Looking ahead or back, even out of range, has not moved the position.
  EXPECT_EQ(core.GetOtherFrame(0), Name(4));

  core.SeekFrame(0, 1);
  core.GotoFrame(1);  // no step beyond the latest
  EXPECT_EQ(core.FrameIndex(), 4);
  core.GotoFrame(-2000000000);  // walks stop at the first step not taken
  EXPECT_EQ(core.FrameIndex(), 0);
  EXPECT_TRUE(events.Take().empty());  // silent without UpdateOnSeek

  core.SetUpdateOnSeek(true);
  core.GotoFrame(2);
  core.GotoFrame(0);
  // GotoFrame(2) reports its still, while GotoFrame(0) from a valid position does not move and
  // adds no line.
  EXPECT_EQ(events.Take(), Lines{Update(2)});

  // No position: -1 starts from the latest, 0 takes the earliest.
  core.SeekFrame(0, 1);
  core.Play();
  Steps(2);  // ran off the end
  core.GotoFrame(-1);
  // The walk starts at the latest still, 4, and goes one back to 3.
  EXPECT_EQ(core.FrameIndex(), 3);
  core.SeekFrame(0, 1);
  core.Play();
  Steps(2);
  core.GotoFrame(0);
  EXPECT_EQ(core.FrameIndex(), 0);
  // Steps emptied the log just before, so this covers GotoFrame(0) alone: taking the earliest
  // still from no position is silent even with UpdateOnSeek on.
  EXPECT_EQ(events.Take(), Lines{});
}

TEST_F(Playing, ANewCoreReadsItsStartingValues) {
  // The events, view and timer are left out, so these values are readable with a clock alone.
  const PlaybackCore fresh{clock};
  EXPECT_EQ(fresh.Date(), 1);
  EXPECT_EQ(fresh.Images(), 0);
  EXPECT_EQ(fresh.Time(), 0);
  EXPECT_EQ(fresh.FrameIndex(), 0);
  EXPECT_EQ(fresh.TimeLine(), "");
  EXPECT_EQ(fresh.Speed(), 3);
  EXPECT_EQ(fresh.LoopImages(), 5);
  EXPECT_FALSE(fresh.IsPlaying());
  EXPECT_FALSE(fresh.Looping());
  EXPECT_FALSE(fresh.Browse());
}

TEST_F(Playing, DateAndHistoryDirSetters) {
  core.SetDate(-1);
  // A date of -1 picks the clock's current day.
  EXPECT_EQ(core.Date(), testing::DayNumberOf(2024, 6, 1));
  EXPECT_EQ(view.Take(), Lines{"Date(01/06/2024)"});
  EXPECT_TRUE(events.Take().empty());  // nothing loaded
  // Day 1 is 1 January 1970. The 36 years to 2006 hold 13149 days, so 13150 is 1 January 2006 and
  // 13162 is the 13th.
  core.SetDate(13162);
  EXPECT_EQ(view.Take(), Lines{"Date(13/01/2006)"});

  core.SetHistoryDir("/data/stills");
  // A closing slash is added when it is missing and not doubled when it is there.
  EXPECT_EQ(core.HistoryDir(), "/data/stills/");
  core.SetHistoryDir("/data/stills/");
  EXPECT_EQ(core.HistoryDir(), "/data/stills/");
  // 299 characters, 300 with the added slash, to show that a long path is kept whole.
  const std::string deep = "/" + std::string(298, 'd');
  core.SetHistoryDir(deep);
  EXPECT_EQ(core.HistoryDir(), deep + "/");
}

}  // namespace
}  // namespace vorlane
