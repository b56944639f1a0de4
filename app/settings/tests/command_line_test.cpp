/*
 * Tests the two stages of reading a command line: cutting a text into pieces, and turning
 * arguments into StartupOptions with message boxes for mistakes. The parsing cases run against a
 * fake message service that records the boxes, so both the resulting options and the complaints
 * are compared. DebugLogging is a global that parsing can switch on, which is why the table test
 * resets it around its rows. The usage text is checked to the character.
 */
#include <gtest/gtest.h>

#include "app/settings/command_line.h"
#include "app/common/daily_log.h"
#include "app/common/message_box.h"

namespace vorlane {
namespace {

constexpr const char* kNoProfile = "You need to specify a profile";
constexpr const char* kNoDriver = "You need to specify a driver ID and optionally the driver parameters";
constexpr const char* kUsage = "<usage>";

// The options as one readable line, so a table row states every variable.
std::string Describe(const StartupOptions& o) {
  std::string s = "profile=" + o.OptionProfile;
  // The on/off value counts only when its Set flag is true; without the flag nothing is printed,
  // which tells "not given" from "off".
  if (o.OptionMonitoringSet) s += o.OptionMonitoringOn ? " monitor=on" : " monitor=off";
  if (o.OptionWindowSet) s += o.OptionMinimised ? " window=min" : " window=vis";
  if (o.OptionQuiet) s += " quiet";
  if (o.OptionNoDevice) s += " nodevice";
  if (o.OptionDriverSet) s += " driver=" + o.OptionDriverID + "|" + o.OptionDriverParameters;
  // This comes from the global and not from the options, so a caller must clear it before parsing.
  if (DebugLogging) s += " debug";
  return s;
}

TEST(CommandLine, ArgumentsToOptionsAndBoxes) {
  struct Case {
    std::vector<std::string> args;
    std::string options;
    std::vector<std::string> boxes;
  };
  // A bare word is taken as the profile in first place only; after "/s" it is refused. A word that
  // looks like an option is not used as a value, so "/p /s" complains about the profile and still
  // turns monitoring on. An empty argument is ignored in first place and refused later. Of two
  // opposing options the later wins: "/s" then "/d" ends as monitor=off.
  const Case cases[] = {
      {{}, "profile=", {}},
      {{"MyCam", "/s"}, "profile=MyCam monitor=on", {}},
      {{"/s", "MyCam"}, "profile= monitor=on", {"Invalid command line option: MyCam"}},
      {{"/P", "MyCam"}, "profile=MyCam", {}},
      {{"-p", "MyCam"}, "profile=MyCam", {}},
      {{"/p", "/s"}, "profile= monitor=on", {kNoProfile}},
      {{"/p"}, "profile=", {kNoProfile}},
      {{"/e"}, "profile=", {kNoDriver}},
      {{"/e", "-n"}, "profile= nodevice", {kNoDriver}},
      {{"/e", "0"}, "profile= driver=0|", {}},
      {{"/e", "0", "-s"}, "profile= monitor=on driver=0|", {}},
      {{"-E", "3", "rtsp x"}, "profile= driver=3|rtsp x", {}},
      {{"", "/q"}, "profile= quiet", {}},
      {{"/q", ""}, "profile= quiet", {"Invalid command line option: "}},
      {{"/?", "/x"}, "profile=", {kUsage, "Invalid command line option: /x"}},
      {{"MyCam", "/p", "Other"}, "profile=Other", {}},
      {{"/s", "/d", "/h", "/V"}, "profile= monitor=off window=vis", {}},
      {{"/H", "-N", "/l"}, "profile= window=min nodevice debug", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Cleared for each row, or a row with "/l" would add " debug" to the rows after it.
    DebugLogging = false;
    FakeMessageService boxes;
    ScopedMessageService scoped(boxes);
    StartupOptions options;
    bool result = ParseCommandLine(c.args, options);
    EXPECT_EQ(Describe(options), c.options);
    std::vector<std::string> shown;
    for (const MessageRequest& r : boxes.Requests()) {
      // The long usage text is replaced by a short marker to keep the table readable; its title
      // and style are checked here because the marker drops them.
      if (r.prompt == kUsageText) {
        EXPECT_EQ(r.title, kUsageTitle);
        EXPECT_EQ(r.style, msgbox::kOKOnly | msgbox::kInformation);
        shown.push_back(kUsage);
      } else {
        EXPECT_EQ(r.style, msgbox::kOKOnly);
        EXPECT_EQ(r.title, "");
        shown.push_back(r.prompt);
      }
    }
    EXPECT_EQ(shown, c.boxes);
    // The result is true exactly when a box was shown, even if other options in the same row were
    // accepted.
    EXPECT_EQ(result, !c.boxes.empty());
  }
  // The last row uses "/l" and leaves the global on, which would reach later tests in the same
  // process.
  DebugLogging = false;
}

TEST(CommandLine, ParsingResetsTheSetFlagsOnly) {
  StartupOptions options;
  // OptionQuiet survives the empty parse while the two Set flags are cleared, so an options object
  // used twice can carry values over.
  options.OptionMonitoringSet = options.OptionWindowSet = options.OptionQuiet = true;
  EXPECT_FALSE(ParseCommandLine({}, options));
  EXPECT_FALSE(options.OptionMonitoringSet);
  EXPECT_FALSE(options.OptionWindowSet);
  EXPECT_TRUE(options.OptionQuiet);
}

TEST(CommandLine, SplitTable) {
  struct Case {
    std::string text;
    std::vector<std::string> pieces;
  };
  // Blanks in a row after a piece count as one separator, but a leading or trailing blank yields
  // an empty piece. Quotes are removed only when they enclose a whole piece; in /p"My Cam" they
  // stay, yet still protect the blank. The last row gives its length, 9, because a string built
  // from the bare literal would end at the first NUL.
  const Case cases[] = {
      {"", {}},
      {"/p MyCam /s", {"/p", "MyCam", "/s"}},
      {"/p   MyCam", {"/p", "MyCam"}},
      {"\"My Cam\" /s", {"My Cam", "/s"}},
      {"/p\"My Cam\"", {"/p\"My Cam\""}},
      {" /s", {"", "/s"}},
      {"/s ", {"/s", ""}},
      {"\"\"", {""}},
      {"\"", {"\""}},
      {"\"a  b\"", {"a  b"}},
      // Found by the command-line fuzz target: a NUL byte once came back as a blank.
      {std::string("a\0b \"c\0d\"", 9), {std::string("a\0b", 3), std::string("c\0d", 3)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.text), c.pieces) << c.text;
  }
}

TEST(CommandLine, UsageTextIsExact) {
  const char* lines[] = {
      "vorlane [[/p] profile] [/l] [/s|/d] [/q] [/v|/h] [/n] [/e driverid [parameters]]",
      "",
      "/p profile\tStarts Vorlane using the specified profile",
      "",
      "/l\tMakes Vorlane create debug logs",
      "",
      "/s\tForces Vorlane to start monitoring",
      "/d\tForces Vorlane to not start monitoring",
      "",
      "/q\tStarts Vorlane quietly by hiding the splash screen",
      "/v\tForces Vorlane to startup visible",
      "/h\tForces Vorlane to startup minimised",
      "",
      "/n\tThis allows Vorlane to start without using a video capture device",
      "\tUseful for viewing the playback when the camera is not accessible",
      "/e driverid [parameters]",
      "\tTells Vorlane to connect to a particular driver/device with the given parameters",
      "",
      "All these options override the default configuration settings.",
  };
  std::string joined;
  // The line break goes before every line but the first, so the expected text has none at its end.
  for (size_t i = 0; i < std::size(lines); ++i) joined += (i ? "\r\n" : "") + std::string(lines[i]);
  // Guards the list itself: a lost comma would silently join two neighbouring literals into one
  // line.
  EXPECT_EQ(std::size(lines), 19u);
  EXPECT_EQ(std::string(kUsageText), joined);
}

}  // namespace
}  // namespace vorlane
