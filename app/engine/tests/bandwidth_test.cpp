#include "app/engine/view/bandwidth.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorlane {
namespace {

using namespace std::chrono_literals;

struct Reading {
  int atSecond;
  float bytesPerSecond;
};

struct BandwidthCase {
  const char* name;
  bool loopFeedsZero;  // a chunk of 0 bytes every second, as the main loop's title refresh gives
  std::vector<Reading> readings;
};

void PrintTo(const BandwidthCase& c, std::ostream* os) { *os << c.name; }

class BandwidthTest : public ::testing::TestWithParam<BandwidthCase> {};

// 1000 bytes arrive at 10.2 s and 10.7 s of the monotonic clock; readings follow.
TEST_P(BandwidthTest, MeansTheTwoLastWholeSeconds) {
  const BandwidthCase& c = GetParam();
  FakeClock clock;
  clock.Advance(10200ms);
  Bandwidth meter(clock);
  meter.NewChunk(600);
  clock.Advance(500ms);
  meter.NewChunk(400);
  int second = 10;
  for (const Reading& r : c.readings) {
    while (second < r.atSecond) {
      clock.Advance(1s);
      ++second;
      if (c.loopFeedsZero) meter.NewChunk(0);
    }
    EXPECT_FLOAT_EQ(meter.Value(), r.bytesPerSecond) << "at " << r.atSecond << " s";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Readings, BandwidthTest,
    ::testing::Values(BandwidthCase{"LoopFeedsZero", true, {{10, 0}, {11, 500}, {12, 500}, {13, 0}}},
                      BandwidthCase{"IdleSecondsWithoutChunks", false, {{12, 500}, {13, 0}}},
                      // A pause of whole minutes must not merge the old bytes into the new second.
                      BandwidthCase{"SixtySecondPause", false, {{70, 0}, {71, 0}}},
                      BandwidthCase{"SixtySecondPauseWithLoop", true, {{70, 0}, {71, 0}}}),
    [](const ::testing::TestParamInfo<BandwidthCase>& info) { return info.param.name; });

TEST(BandwidthResetTest, ClearsTheCounts) {
  FakeClock clock;
  Bandwidth meter(clock);
  meter.NewChunk(1000);
  clock.Advance(1s);
  meter.Reset();
  EXPECT_EQ(meter.Value(), 0);
  meter.NewChunk(300);
  clock.Advance(1s);
  EXPECT_FLOAT_EQ(meter.Value(), 150);
}

}  // namespace
}  // namespace vorlane
