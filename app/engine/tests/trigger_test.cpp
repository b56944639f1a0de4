/*
 * Checks when a trigger fires, how its settings are bounded, and what a settings change keeps or
 * drops. A fake clock stands in for real time, so a test moves it forward and then calls
 * CheckTrigger, which counts one event per call and says whether it fires. The table rows pin the
 * edges of the time window and of the hold-off after a firing. The later tests cover the setter,
 * which throws on a bad count, MakeTrigger, which clamps and logs instead, and the Triggers set,
 * where Replace starts afresh and Update keeps the last firing.
 */
#include "app/engine/detection/trigger.h"
#include "app/engine/detection/triggers.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/settings/tests/program_folder_fixture.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

using namespace std::chrono_literals;

// Times are seconds from the start of the row, not gaps, so a sequence must not run backwards.
// Equal times are allowed and advance the clock by zero.
struct Event {
  int atSecond;
  bool fires;
};

// The three numbers go to MakeTrigger in this order: events needed, window in seconds, hold-off in
// seconds. The name becomes part of the test's name, so it must be unique and fit for an
// identifier.
struct TriggerCase {
  const char* name;
  int32_t events, delay, buffer;
  std::vector<Event> sequence;
};

// A failing row prints its name.
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

class TriggerTableTest : public ::testing::TestWithParam<TriggerCase> {};

// One trigger lives through the whole row, so each expectation depends on the events before it.
TEST_P(TriggerTableTest, FiresAsExpected) {
  const TriggerCase& c = GetParam();
  FakeClock clock;
  Trigger trigger = MakeTrigger(c.events, c.delay, c.buffer, clock);
  int now = 0;
  for (size_t i = 0; i < c.sequence.size(); ++i) {
    clock.Advance(std::chrono::seconds(c.sequence[i].atSecond - now));
    now = c.sequence[i].atSecond;
    EXPECT_EQ(trigger.CheckTrigger(), c.sequence[i].fires) << "event " << i + 1 << " at " << now << " s";
  }
}

// Both limits are exclusive. With a hold-off of 10 s, a firing at 0 s blocks 9 s but not 10 s. In
// the first row 304 s is still blocked (295 s since the firing at 9 s), while 309 s is exactly 300
// s later and fires. The five events it needs are those from 301 s on, so calls made during the
// hold-off do count.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, TriggerTableTest,
    ::testing::Values(
        // Five within 9 s fire on the fifth; the sixth is held off and the history is empty; after
        // the hold-off five new events are needed.
        TriggerCase{"N5_D10_B300", 5, 10, 300,
                    {{0, false}, {2, false}, {4, false}, {6, false}, {9, true}, {10, false},
                     {300, false}, {301, false}, {302, false}, {303, false}, {304, false}, {309, true}}},
        // The fifth newest must be strictly less than D seconds old.
        TriggerCase{"N5_D10_WindowEdge", 5, 10, 0,
                    {{0, false}, {1, false}, {2, false}, {3, false}, {10, false}}},
        TriggerCase{"N1_FiresOutsideHoldOff", 1, 5, 10,
                    {{0, true}, {5, false}, {9, false}, {10, true}, {11, false}}},
        TriggerCase{"N1_NoHoldOff", 1, 5, 0, {{0, true}, {0, true}, {1, true}}},
        TriggerCase{"D0_NeverFires", 1, 0, 0, {{0, false}, {1, false}, {100, false}}},
        TriggerCase{"B0_EveryFurtherEventInWindowFires", 5, 10, 0,
                    {{0, false}, {1, false}, {2, false}, {3, false}, {4, true}, {5, true}, {9, true},
                     {20, false}}},
        // A trigger that was never reset is never held off, even at the clock's start.
        TriggerCase{"FreshIsNeverHeldOff", 1, 10, 300, {{0, true}}}),
    [](const ::testing::TestParamInfo<TriggerCase>& info) { return info.param.name; });

// Elapsed time must come from the monotonic clock. By the wall clock the second check would come
// 301 - 3600 = -3299 s after the firing and stay inside the 300 s hold-off.
TEST(TriggerTest, WallClockSetBackChangesNothing) {
  FakeClock clock(std::chrono::system_clock::time_point{} + 24h * 20000);
  Trigger trigger = MakeTrigger(1, 10, 300, clock);
  ASSERT_TRUE(trigger.CheckTrigger());
  EXPECT_EQ(trigger.SecondsSinceLastTrigger(), 0);

  clock.Advance(301s);
  clock.SetNow(clock.Now() - 1h);
  EXPECT_EQ(trigger.SecondsSinceLastTrigger(), 301);
  EXPECT_TRUE(trigger.CheckTrigger());
}

// With no firing yet the elapsed time is the largest int64_t, which exceeds every possible
// hold-off. Part seconds are dropped, so 1.5 s reads as 1.
TEST(TriggerTest, LastTriggerIsNoneUntilTheFirstReset) {
  FakeClock clock;
  clock.Advance(42s);
  Trigger trigger(clock);
  EXPECT_FALSE(trigger.LastTrigger().has_value());
  EXPECT_EQ(trigger.SecondsSinceLastTrigger(), std::numeric_limits<int64_t>::max());
  trigger.Reset();
  EXPECT_EQ(trigger.LastTrigger(), 42);
  clock.Advance(1500ms);
  EXPECT_EQ(trigger.SecondsSinceLastTrigger(), 1);
}

TEST(TriggerTest, EventCountsOutsideTheRangeAreRefused) {
  FakeClock clock;
  Trigger trigger = MakeTrigger(3, 10, 0, clock);
  for (int32_t bad : {0, -1, 1001}) {
    try {
      trigger.SetTriggerEvents(bad);
      // Reached only when the setter did not throw.
      ADD_FAILURE() << bad << " was accepted";
    } catch (const ComError& e) {
      EXPECT_EQ(e.number, err::kInvalidProperty);
      EXPECT_NE(e.text.find("between 1 and 1000"), std::string::npos) << e.text;
    }
    // A refused count must leave the former one in force.
    EXPECT_EQ(trigger.TriggerEvents(), 3);
  }
  trigger.SetTriggerEvents(1000);
  EXPECT_EQ(trigger.TriggerEvents(), 1000);
}

// The fixture supplies clock_ and a program folder from which the log can be read back.
class MakeTriggerTest : public testing::ProgramFolderTest {};

TEST_F(MakeTriggerTest, ClampsTheCountAndLogsIt) {
  EXPECT_EQ(MakeTrigger(0, 10, 0, clock_).TriggerEvents(), 1);
  EXPECT_EQ(MakeTrigger(5000, 10, 0, clock_).TriggerEvents(), 1000);
  Trigger kept = MakeTrigger(7, 12, 30, clock_);
  EXPECT_EQ(kept.TriggerEvents(), 7);
  EXPECT_EQ(kept.TriggerDelay(), 12);
  EXPECT_EQ(kept.Buffer(), 30);

  const std::string log = ReadText("Vorlane 261214.log");
  EXPECT_NE(log.find("Trigger event count 0 is outside 1..1000, using 1"), std::string::npos) << log;
  EXPECT_NE(log.find("Trigger event count 5000 is outside 1..1000, using 1000"), std::string::npos) << log;
  // A count inside the range must not be logged.
  EXPECT_EQ(log.find("count 7"), std::string::npos) << log;
}

// Two events are needed. If Replace kept the history, the check right after it would be the second
// event and fire.
TEST_F(MakeTriggerTest, AProfileReadReplacesOneTriggerWithoutHistory) {
  Triggers triggers(clock_);
  triggers.Replace(TriggerKind::Email, 2, 10, 0);
  EXPECT_FALSE(triggers.EmailTrigger.CheckTrigger());
  triggers.Replace(TriggerKind::Email, 2, 10, 0);
  EXPECT_FALSE(triggers.EmailTrigger.CheckTrigger()) << "the history went with the old trigger";
  EXPECT_TRUE(triggers.EmailTrigger.CheckTrigger());

  triggers.Replace(TriggerKind::Execute, -3, 7, 9);
  EXPECT_EQ(triggers.ExecuteTrigger.TriggerEvents(), 1);
  EXPECT_EQ(triggers.ExecuteTrigger.TriggerDelay(), 7);
  EXPECT_EQ(triggers.ExecuteTrigger.Buffer(), 9);
  EXPECT_EQ(triggers.FTPTrigger.TriggerDelay(), 0);
}

TEST(TriggersUpdate, SetsTheExistingTriggersAndKeepsTheirLastFiring) {
  FakeClock clock;
  Triggers triggers(clock);
  triggers.Replace(TriggerKind::Email, 5, 10, 300);
  triggers.Replace(TriggerKind::Console, 5, 10, 0);
  // Reset marks a firing directly, without the five events. The clock then moves 30 s, so an
  // Update that stamped a new firing time would be noticed.
  triggers.EmailTrigger.Reset();
  const std::optional<int64_t> fired = triggers.EmailTrigger.LastTrigger();
  ASSERT_TRUE(fired);
  clock.Advance(std::chrono::seconds(30));

  triggers.Update(TriggerKind::Email, 2, 20, 60);
  triggers.Update(TriggerKind::Console, 0, 7, std::nullopt);
  EXPECT_EQ(triggers.EmailTrigger.LastTrigger(), fired);
  EXPECT_EQ(triggers.EmailTrigger.TriggerEvents(), 2);
  EXPECT_EQ(triggers.EmailTrigger.TriggerDelay(), 20);
  EXPECT_EQ(triggers.EmailTrigger.Buffer(), 60);
  EXPECT_EQ(triggers.ConsoleTrigger.TriggerEvents(), 1);  // clamped
  EXPECT_EQ(triggers.ConsoleTrigger.TriggerDelay(), 7);
  EXPECT_EQ(triggers.ConsoleTrigger.Buffer(), 0);
}

}  // namespace
}  // namespace vorlane
