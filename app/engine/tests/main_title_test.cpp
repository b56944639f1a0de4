/*
 * Checks the texts and button states of the main window as plain functions of their inputs,
 * without opening a window. Motion builds a monitoring baseline that the title cases copy and
 * alter one state at a time. Each table row is then composed and compared field by field.
 */
#include <gtest/gtest.h>

#include "app/engine/view/main_title.h"

namespace vorlane {
namespace {

TEST(BuildTextTest, RevisionsBelowAndAboveOneHundred) {
  struct Case {
    int revision;
    const char* text;
  };
  // From 100 on the text is the hundreds, a point and the remainder without a leading zero: 1205
  // gives 12 and 5, so "12.5" and not "12.05".
  for (const Case& c : {Case{6, "6"}, Case{99, "99"}, Case{100, "1.0"}, Case{1205, "12.5"}, Case{1234, "12.34"}}) {
    EXPECT_EQ(BuildText(c.revision), c.text) << c.revision;
  }
  EXPECT_EQ(VersionLine("Vorlane", 1, 0, 1205), "Vorlane 1.0 build 12.5");
}

// Returns inputs for running motion detection (mode 2) with the given counts; the fields not set
// here keep their defaults.
TitleInputs Motion(int motions, int emails, int uploads) {
  TitleInputs in;
  in.productName = "Vorlane";
  in.profile = "Home";
  in.monitoring = true;
  in.detectionMode = 2;
  in.motionCount = motions;
  in.emailCount = emails;
  in.uploadCount = uploads;
  return in;
}

TEST(ComposeTitleTest, CaptionAndTipByState) {
  struct Case {
    const char* name;
    TitleInputs in;
    const char* caption;
    const char* tip;
  };
  TitleInputs stopped = Motion(0, 0, 0);
  stopped.monitoring = false;
  stopped.delayedStartSeconds = 12;  // "Stopped" comes first
  TitleInputs delayed = Motion(0, 0, 0);
  delayed.delayedStartSeconds = 12;
  TitleInputs webcam = Motion(0, 0, 0);
  webcam.detectionMode = 0;
  TitleInputs timelapse = Motion(0, 0, 0);
  timelapse.detectionMode = 1;
  timelapse.lastSnapshotText = "14/12/2026 10:30:05";
  TitleInputs inverted = Motion(1, 0, 0);
  inverted.invertMotion = true;
  TitleInputs console = Motion(2, 0, 0);
  console.consoleEnabled = true;
  // A copy of the console case, so the two rows differ only in the link state.
  TitleInputs linked = console;
  linked.consoleLinked = true;
  // Counts appear in the caption but not in the tray tip. With the console enabled the caption
  // gives the link state and the motions, and leaves out emails and uploads. Only a count of 1
  // takes the singular, so 0 reads "0 Emails".
  const Case cases[] = {
      {"stopped", stopped, "Stopped", "Stopped"},
      {"delayed", delayed, "Starting in 12 second(s)", "Starting in 12 second(s)"},
      {"webcam", webcam, "Watching", "Watching"},
      {"timelapse", timelapse, "Watching: Last snapshot 14/12/2026 10:30:05",
       "Watching: Last snapshot 14/12/2026 10:30:05"},
      {"one motion", Motion(1, 0, 0), "Monitoring: 1 Motion 0 Emails 0 Uploads", "Monitoring"},
      {"plurals", Motion(2, 1, 5), "Monitoring: 2 Motions 1 Email 5 Uploads", "Monitoring"},
      {"inverted", inverted, "Monitoring: 1 Non motion 0 Emails 0 Uploads", "Monitoring"},
      {"console not linked", console, "Monitoring: Not Connected 2 Motions", "Monitoring: Not Connected"},
      {"console linked", linked, "Monitoring: Connected 2 Motions", "Monitoring: Connected"},
  };
  for (const Case& c : cases) {
    TitleTexts texts = ComposeTitle(c.in);
    EXPECT_EQ(texts.caption, std::string("Vorlane - Profile: Home - ") + c.caption) << c.name;
    EXPECT_EQ(texts.trayTip, std::string("Vorlane - Profile: Home - ") + c.tip) << c.name;
    EXPECT_EQ(texts.applicationTitle, "Vorlane - Home") << c.name;
  }
}

TEST(ComposeButtonsTest, EnabledByModeAndConnection) {
  struct Case {
    ButtonInputs in;
    ButtonStates out;
  };
  // The rows are filled by position, so the order of the columns matters. In these rows mode 1
  // allows playback even with the console on, while mode 2 needs saved images and no console.
  // Alerts go off whenever the console is on, and audio, map and masks need mode 2.
  const Case cases[] = {
      // connected, console, mode, save  ->  monitor, alerts, playback, audio/map, masks, snapshot
      {{false, false, 0, false}, {false, true, false, false, false, false}},
      {{true, false, 1, false}, {true, true, true, false, false, false}},
      {{true, false, 2, true}, {true, true, true, true, true, true}},
      {{true, false, 2, false}, {true, true, false, true, true, false}},
      {{true, true, 2, true}, {true, false, false, true, true, true}},
      {{true, true, 1, false}, {true, false, true, false, false, false}},
  };
  for (const Case& c : cases) {
    ButtonStates got = ComposeButtons(c.in);
    // The four inputs are printed in a row, so a failing case can be found in the table.
    SCOPED_TRACE(::testing::Message() << c.in.deviceConnected << c.in.consoleEnabled << c.in.detectionMode
                                      << c.in.saveImages);
    EXPECT_EQ(got.monitor, c.out.monitor);
    EXPECT_EQ(got.alerts, c.out.alerts);
    EXPECT_EQ(got.playback, c.out.playback);
    EXPECT_EQ(got.audioAndMotionMap, c.out.audioAndMotionMap);
    EXPECT_EQ(got.masks, c.out.masks);
    EXPECT_EQ(got.snapshot, c.out.snapshot);
  }
}

}  // namespace
}  // namespace vorlane
