/*
 * Checks the frame rate that FPSCounter works out from the times of its frames. A fake clock is
 * moved by hand before each frame, so the expected rates are exact and no test has to wait. The
 * parameterised test plays a list of gaps and reads the rate once at the end, while a separate
 * test covers a counter that is reset and used again.
 */
#include "app/engine/view/fps_counter.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/settings/tests/program_folder_fixture.h"

namespace vorlane {
namespace {

using namespace std::chrono_literals;

struct FpsCase {
  const char* name;
  std::chrono::system_clock::time_point wallStart;
  // The first gap only places the first frame and is not measured: 100 ms then 400 ms leaves one
  // interval of 0.4 s, which is 2.5 frames a second.
  std::vector<std::chrono::milliseconds> gaps;  // before each frame
  float fps;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const FpsCase& c, std::ostream* os) { *os << c.name; }

class FpsCounterTest : public ::testing::TestWithParam<FpsCase> {};

TEST_P(FpsCounterTest, ReadsTheStoredFrames) {
  const FpsCase& c = GetParam();
  FakeClock clock(c.wallStart);
  FPSCounter counter(clock);
  for (auto gap : c.gaps) {
    clock.Advance(gap);
    counter.NewFrame();
  }
  EXPECT_FLOAT_EQ(counter.FPS(), c.fps);
}

std::vector<std::chrono::milliseconds> Every(std::chrono::milliseconds gap, int frames) {
  return std::vector<std::chrono::milliseconds>(frames, gap);
}

const auto kNoon = testing::LocalTime(2026, 3, 1, 12, 0, 0);

// Fewer than two frames, or two at the same instant, must read 0, as there is no time span to
// divide by. The midnight case has 9 frames and so 8 intervals of 250 ms: 8 / 2 s = 4.
INSTANTIATE_TEST_SUITE_P(
    Frames, FpsCounterTest,
    ::testing::Values(FpsCase{"NoFrames", kNoon, {}, 0}, FpsCase{"OneFrame", kNoon, {100ms}, 0},
                      FpsCase{"TwoFrames", kNoon, {100ms, 400ms}, 2.5f},
                      FpsCase{"SameInstant", kNoon, {100ms, 0ms}, 0},
                      FpsCase{"ThirtyFrames", kNoon, Every(100ms, 30), 29 / 2.9f},
                      // The oldest of 31 frames has left: 29 intervals of the newest 30.
                      FpsCase{"ThirtyOneFrames", kNoon, [] {
                                auto gaps = Every(250ms, 30);
                                gaps.insert(gaps.begin(), 5000ms);
                                return gaps;
                              }(),
                              29 / 7.25f},
                      FpsCase{"AcrossMidnight", testing::LocalTime(2026, 3, 1, 23, 59, 59), Every(250ms, 9), 4}),
    [](const ::testing::TestParamInfo<FpsCase>& info) { return info.param.name; });

TEST(FpsCounterResetTest, StartsAgain) {
  FakeClock clock;
  FPSCounter counter(clock);
  for (int i = 0; i < 5; ++i) {
    clock.Advance(100ms);
    counter.NewFrame();
  }
  counter.Reset();
  EXPECT_EQ(counter.FPS(), 0);
  // If the old frames survived the reset, this long gap would pull the rate down to about 1; the
  // expected 2 comes from the single 500 ms interval below.
  clock.Advance(5s);
  counter.NewFrame();
  clock.Advance(500ms);
  counter.NewFrame();
  EXPECT_FLOAT_EQ(counter.FPS(), 2);
}

}  // namespace
}  // namespace vorlane
