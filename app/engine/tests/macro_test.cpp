/*
 * Checks how bracketed words in a template text are replaced from settings, a frame counter and a
 * clock. The fixture fills known settings and stops the clock at a fixed moment, and Parse hands
 * those sources to ParseMacros directly. One test installs the sources globally instead, because
 * the log's camera column reads them from there.
 */
#include "app/engine/macros.h"

#include <gtest/gtest.h>

#include "app/settings/settings.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "vorlane_version.h"

namespace vorlane {
namespace {

using namespace std::chrono_literals;

// 3 February 2025, 14:05:09.007 local time; US formats (see the test main).
class MacroTest : public testing::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    settings_.TemplateTitle = "Yard";
    settings_.TemplateLocation = "Gate";
    settings_.TemplateHomepageURL = "/home";
    settings_.TemplateHomepageLabel = "Home page";
    settings_.TemplateBorderSize = 3;
    settings_.TemplateBackColour = 255;
    settings_.TemplateForeColour = 0x00804020;
    settings_.CurrentProfile = "Porch";
  }

  std::string Parse(const std::string& text) { return ParseMacros(text, {&settings_, &frames_, &now_}); }

  Settings settings_;
  FakeClock now_{testing::LocalTime(2025, 2, 3, 14, 5, 9) + 7ms};
  // The frame counter runs on its own clock, so moving now_ leaves the frame rate alone. It must
  // be declared before frames_, which is built from it.
  FakeClock frameClock_;
  FPSCounter frames_{frameClock_};
};

TEST_F(MacroTest, ReplacesEachWord) {
  // Colours keep red in the low byte, so 255 gives #FF0000 and 0x00804020 gives #204080. An
  // unknown word or one without its closing bracket stays as typed.
  const std::pair<const char*, std::string> cases[] = {
      {"", ""},
      {"no words here", "no words here"},
      {"[title] at [location]", "Yard at Gate"},
      {"[Title] at [LOCATION]", "Yard at Gate"},
      {"[homepage]|[homepagelabel]", "/home|Home page"},
      {"a[logo]b", "ab"},
      {"[border]", "3"},
      {"[bgcolour] [fgcolour]", "#FF0000 #204080"},
      {"[date]", "2/3/25"},
      {"[time]", "2:05:09 PM"},
      {"[now]", "2/3/25 2:05:09 PM"},
      {"[milliseconds]", "007"},
      {"[framerate] [fps]", "0.00 0.00"},
      {"[timestamp]", "20250203140509"},
      {"[name]/[profile]", "Porch/Porch"},
      {"[major].[minor].[build]", std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
                                      std::to_string(MacroBuildNumber(kVersionBuild))},
      {"[camera] [title", "[camera] [title"},
      // Found by the macro fuzz target: bytes that are no UTF-8 were once replaced.
      {"\xE6\xD6 [title] \xFE\x7F", "\xE6\xD6 Yard \xFE\x7F"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Parse(text), expected) << text;
}

TEST_F(MacroTest, ValuesOfSettings) {
  settings_.TemplateImageURL = "logo.png";
  EXPECT_EQ(Parse("[LOGO]"), "<img src=\"logo.png\" src=\"\">");
  // Only the low 24 bits of a colour count.
  settings_.TemplateBackColour = 0x7F0000FF;
  EXPECT_EQ(Parse("[bgcolour]"), "#FF0000");

  // Two frames 80 ms apart give 1 / 0.08 = 12.50 per second; before two frames were counted, the
  // table above expects 0.00.
  frameClock_.Advance(1s);
  frames_.NewFrame();
  frameClock_.Advance(80ms);
  frames_.NewFrame();
  EXPECT_EQ(Parse("[framerate] [fps]"), "12.50 12.50");
}

TEST_F(MacroTest, ClockWordsFollowTheClockAcrossSecondsAndDays) {
  EXPECT_EQ(Parse("[date] [TIME]"), "2/3/25 2:05:09 PM");
  // The clock starts at 9.007 s, so 992 ms reaches 9.999 and one more millisecond must roll the
  // second over.
  now_.Advance(992ms);
  EXPECT_EQ(Parse("[date] [time] [milliseconds]"), "2/3/25 2:05:09 PM 999");
  now_.Advance(1ms);
  EXPECT_EQ(Parse("[date] [time] [milliseconds]"), "2/3/25 2:05:10 PM 000");
  now_.Advance(24h);
  EXPECT_EQ(Parse("[now]"), "2/4/25 2:05:10 PM");
  now_.Advance(-48h);
  EXPECT_EQ(Parse("[now]"), "2/2/25 2:05:10 PM");
}

TEST_F(MacroTest, LaterWordsExpandInsertedValuesEarlierWordsDoNot) {
  // The title is replaced before both the date and the location. Its "[date]" is therefore still
  // expanded, while the "[title]" brought in by the location comes too late.
  settings_.TemplateTitle = "Yard [date]";
  settings_.TemplateLocation = "near [title]";
  EXPECT_EQ(Parse("[title], [location]"), "Yard 2/3/25, near [title]");
}

TEST_F(MacroTest, BuildNumbers) {
  // Below 100 the revision is used whole; from 100 on only the hundreds count, so 1203 gives 12.
  EXPECT_EQ(MacroBuildNumber(6), 6);
  EXPECT_EQ(MacroBuildNumber(99), 99);
  EXPECT_EQ(MacroBuildNumber(100), 1);
  EXPECT_EQ(MacroBuildNumber(1203), 12);
}

TEST_F(MacroTest, CameraNameFollowsTheConsoleLink) {
  EXPECT_EQ(CameraName(nullptr), "");
  struct Case {
    bool console;
    const char* name;
    const char* expected;
  };
  // The console name wins only when the link is on and the name is not empty; otherwise the
  // profile name is used.
  for (const Case& c : {Case{true, "Cam7", "Cam7"}, Case{true, "", "Porch"}, Case{false, "Cam7", "Porch"}}) {
    settings_.ConnectConsoleEnabled = c.console;
    settings_.ConnectCameraName = c.name;
    EXPECT_EQ(CameraName(&settings_), c.expected);
    EXPECT_EQ(Parse("[name]"), c.expected);
  }
}

TEST_F(MacroTest, InstalledSourcesFeedTheLogsCameraColumn) {
  settings_.ConnectConsoleEnabled = true;
  settings_.ConnectCameraName = "Cam7";
  InstallMacroSources({&settings_, &frames_, &now_});
  EXPECT_EQ(ParseMacros("[name] [timestamp]"), "Cam7 20250203140509");
  WriteLog("hello");
  // The installed sources point at members of this test, so they are taken out before the test
  // object goes away.
  InstallMacroSources({});
  EXPECT_NE(ReadText("Vorlane 261214.log").find("\tCam7\thello"), std::string::npos);
}

TEST_F(MacroTest, AnErrorIsReportedAndGivesAnEmptyText) {
  EXPECT_EQ(ParseMacros("[title]", {}), "");
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_NE(boxes_.Requests()[0].prompt.find("in procedure ParseMacros of Module Common"), std::string::npos)
      << boxes_.Requests()[0].prompt;
}

}  // namespace
}  // namespace vorlane
