/*
 * Checks the command-line parser from both sides: full lines must give the expected options, and
 * bad ones must give no options and the exact error text. Split turns a line into the argument
 * list that the parser takes.
 */
#include <gtest/gtest.h>

#include "app/replay/replay_options.h"

namespace vorlane {
namespace {

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    // find returns npos after the last word and min brings it back to the line's length. For "a
    // b" with two spaces, end is 1, 2 and 4; the middle pass finds an empty word and skips it.
    const size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

TEST(ReplayOptionsTest, ReadsEveryOption) {
  const ParsedReplayOptions parsed = ParseReplayOptions(
      Split("--work /tmp/vl --mode timelapse --frames /tmp/frames --seconds 2.5 --delay 0 --interval 2"));
  // Stops here on a refusal, as the next line dereferences the optional.
  ASSERT_TRUE(parsed.options) << parsed.error;
  const ReplayOptions& o = *parsed.options;
  EXPECT_EQ(o.workFolder, "/tmp/vl");
  EXPECT_EQ(o.mode, ReplayMode::Timelapse);
  EXPECT_EQ(o.framesFolder, "/tmp/frames");
  EXPECT_FALSE(o.ticks);
  EXPECT_DOUBLE_EQ(o.seconds.value_or(0), 2.5);
  // A delay of 0 is a given value and must stay distinct from an absent one.
  EXPECT_EQ(o.delayMilliseconds, 0);
  EXPECT_EQ(o.intervalSeconds, 2);

  const ParsedReplayOptions still = ParseReplayOptions(Split("--synthetic still --ticks 40 --work w"));
  ASSERT_TRUE(still.options) << still.error;
  EXPECT_EQ(still.options->mode, ReplayMode::Motion);
  EXPECT_EQ(still.options->synthetic, SyntheticKind::Still);
  EXPECT_EQ(still.options->ticks, 40);
  EXPECT_FALSE(still.options->delayMilliseconds) << "the setting's default stays";

  EXPECT_TRUE(ParseReplayOptions({"--help"}).help);
}

TEST(ReplayOptionsTest, RefusesWhatItCannotRunWithAReason) {
  struct Case {
    const char* args;
    const char* error;
  };
  // Each message is compared word for word. Having no limit and having both share one message, and
  // "nan" needs a row of its own because comparisons with it are false, so a plain test for 0 or
  // less would let it through.
  const Case cases[] = {
      {"--synthetic still --ticks 3", "--work DIR is required"},
      {"--work w --ticks 3", "give --frames DIR or --synthetic moving-box|still"},
      {"--work w --synthetic still", "give one of --ticks N and --seconds S"},
      {"--work w --synthetic still --ticks 3 --seconds 2", "give one of --ticks N and --seconds S"},
      {"--work w --frames f --synthetic still --ticks 3", "give one of --frames and --synthetic"},
      {"--work w --synthetic cube --ticks 3", "--synthetic takes moving-box or still, not \"cube\""},
      {"--work w --synthetic still --mode alarm --ticks 3", "--mode takes webcam, timelapse or motion, not \"alarm\""},
      {"--work w --synthetic still --ticks 0", "--ticks takes a whole number from 1 to 2147483647, not \"0\""},
      {"--work w --synthetic still --ticks 4x", "--ticks takes a whole number from 1 to 2147483647, not \"4x\""},
      {"--work w --synthetic still --ticks 3 --delay -5",
       "--delay takes a whole number from 0 to 3600000, not \"-5\""},
      {"--work w --synthetic still --seconds nan",
       "--seconds takes a number of seconds above 0 and up to 86400, not \"nan\""},
      {"--work w --synthetic still --seconds 0",
       "--seconds takes a number of seconds above 0 and up to 86400, not \"0\""},
      {"--work w --synthetic still --ticks", "--ticks needs a value"},
      {"--work w --synthetic still --ticks 3 --fast", "unknown option \"--fast\""},
  };
  for (const Case& c : cases) {
    const ParsedReplayOptions parsed = ParseReplayOptions(Split(c.args));
    EXPECT_FALSE(parsed.options) << c.args;
    EXPECT_EQ(parsed.error, c.error) << c.args;
  }
}

}  // namespace
}  // namespace vorlane
