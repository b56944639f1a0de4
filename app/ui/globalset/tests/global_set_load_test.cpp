// What the settings window shows when it opens, and which controls each state enables.
#include "app/ui/globalset/tests/global_set_fixture.h"

namespace vorlane::testing {
namespace {

// Checks how stored settings turn into what the window shows, and which controls a given state
// enables. The values are read when a window opens, so the tables set the settings first and open
// a new window for each row. The last test works the other way round: it keeps one window open and
// clicks, to show that the same rules are applied again without reopening.
TEST_F(GlobalSetTest, LoadShowsTheStoredValuesConverted) {
  struct Row {
    const char* name;
    float cloud;
    int32_t zoomOut;
    int32_t interval;
    int cloudShown;
    int zoomShown;
    int amountShown;
    const char* unitShown;
  };
  // Cloud is a fraction shown as a percentage: 0.8 gives 80. The zoom delay goes from milliseconds
  // to whole seconds with halves going to the even number, so 2500 gives 2 but 3500 gives 4. The
  // interval takes the largest unit that divides it evenly: 7200 is 2 hours and 300 is 5 minutes,
  // while 90 stays 90 seconds. Zero shows as 0 seconds.
  const Row rows[] = {
      {"cloud 0.8, 2500 ms, 2 hours", 0.8F, 2500, 7200, 80, 2, 2, "Hours"},
      {"halves to even upwards", 0.35F, 3500, 90, 35, 4, 90, "Seconds"},
      {"no interval", 0.0F, 0, 0, 0, 0, 0, "Seconds"},
      {"minutes", 1.0F, 60000, 300, 100, 60, 5, "Minutes"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    settings_.DetectionCloudFilterLevel = row.cloud;
    settings_.DetectionZoomOutDelay = row.zoomOut;
    settings_.DetectionTimelapseInterval = row.interval;
    auto w = Open();
    EXPECT_EQ(Get<QSlider>(*w, "CloudFilterLevel")->value(), row.cloudShown);
    EXPECT_EQ(Box(*w, "CloudFilterLevelLabel")->text().toInt(), row.cloudShown);
    EXPECT_EQ(Number(*w, "ZoomDelay")->Value(), row.zoomShown);
    EXPECT_EQ(Number(*w, "DelayAmt")->Value(), row.amountShown);
    EXPECT_EQ(Get<QComboBox>(*w, "DelayInterval")->currentText(), row.unitShown);
  }
  // The default sensitivity shows beside its bar at once.
  auto w = Open();
  EXPECT_EQ(Box(*w, "SensitivityLabel")->text(), "10");
  EXPECT_EQ(Box(*w, "ImageQualityLabel")->text(), "75");
}

TEST_F(GlobalSetTest, TemplateListSelectsTheStoredNameOnly) {
  for (const char* name : {"Webcam.htm", "Other.html", "notes.txt"}) CreateEmptyFile(folders_.TemplatesFolder + name);
  settings_.WebcamTemplateName = "Other.html";
  {
    auto w = Open();
    auto* list = Get<QComboBox>(*w, "CaptureTemplateName");
    // Both .htm and .html files are listed; notes.txt is left out.
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentText(), "Other.html");
  }
  settings_.WebcamTemplateName = "webcam.htm";  // the case differs: no selection
  auto w = Open();
  // With no exact match the list shows no selection and does not fall back to the first entry.
  EXPECT_EQ(Get<QComboBox>(*w, "CaptureTemplateName")->currentIndex(), -1);
}

TEST_F(GlobalSetTest, EnablingFollowsModeAndOptions) {
  struct Row {
    const char* name;
    int32_t mode;
    bool zoomMonitor;
    bool timespan;
    bool console;
    int16_t saveAs;
    bool schedule;
    int16_t how;
    // Expected
    bool workingPath, sensitivity, capturePath, delayAmt, zoomDelay, triggerBox, timespanAmount, saveVideo,
        videoOptions, notice, when0, howLocation;
  };
  // Rows give the stored state, then the expected flags in the order they are declared. The
  // working path is open in modes 1 and 2, the capture path in 0, the interval in 1 and the
  // sensitivity in 2, while the notice shows in 0 and 1. In the last row the console disables
  // saving as video, yet the video options stay enabled because saveAs is 1.
  const Row rows[] = {
      {"webcam", 0, false, true, false, 1, false, 0, false, false, true, false, false, false, false, false, false,
       true, false, false},
      {"webcam with a (disabled) zoom box ticked", 0, true, false, false, 0, true, 1, false, false, true, false, true,
       false, false, false, false, true, true, true},
      {"time-lapse", 1, false, false, false, 0, false, 0, true, false, false, true, false, false, false, false, false,
       true, false, false},
      {"motion, post-event stills", 2, false, true, false, 0, false, 0, true, true, false, false, false, true, true,
       true, false, false, false, false},
      {"motion, video stream", 2, false, true, false, 1, true, 1, true, true, false, false, false, true, true, true,
       true, false, true, true},
      {"motion with the console on", 2, true, true, true, 1, false, 0, true, true, false, false, true, true, true,
       false, true, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    settings_.DetectionMode = row.mode;
    settings_.DetectionZoomMonitor = row.zoomMonitor;
    settings_.TimespanEnabled = row.timespan;
    settings_.ConnectConsoleEnabled = row.console;
    settings_.TimespanSaveAs = row.saveAs;
    settings_.ScheduleEnabled = row.schedule;
    // Archiving is on in every row, so When0 varies only with the schedule and HowLocation only
    // with the chosen method.
    settings_.ArchiveEnabled = true;
    settings_.ArchiveHow = row.how;
    auto w = Open();
    EXPECT_EQ(Box(*w, "WorkingPathBox")->isEnabled(), row.workingPath);
    EXPECT_EQ(Get<QSlider>(*w, "Sensitivity")->isEnabled(), row.sensitivity);
    EXPECT_EQ(Box(*w, "CapturePath")->isEnabled(), row.capturePath);
    EXPECT_EQ(Number(*w, "DelayAmt")->isEnabled(), row.delayAmt);
    EXPECT_EQ(Number(*w, "ZoomDelay")->isEnabled(), row.zoomDelay);
    EXPECT_EQ(Number(*w, "TimespanTriggerBox")->isEnabled(), row.triggerBox);
    EXPECT_EQ(Number(*w, "TimespanAmountBox")->isEnabled(), row.timespanAmount);
    EXPECT_EQ(Option(*w, "SaveTimespanTo1")->isEnabled(), row.saveVideo);
    EXPECT_EQ(Get<QPushButton>(*w, "TimespanOptionsButton")->isEnabled(), row.videoOptions);
    // isHidden asks about the notice itself. isVisible would also be false whenever its tab is not
    // the current one.
    EXPECT_EQ(!w->findChild<QWidget*>("TimespanNotice")->isHidden(), row.notice);
    EXPECT_EQ(Option(*w, "When0")->isEnabled(), row.when0);
    EXPECT_EQ(Box(*w, "HowLocation")->isEnabled(), row.howLocation);
    // A schedule and automatic start exclude each other, so this control is the reverse of the
    // schedule flag.
    EXPECT_EQ(Tick(*w, "AutoStart")->isEnabled(), !row.schedule);
  }
}

TEST_F(GlobalSetTest, ClicksReapplyTheRules) {
  settings_.DetectionMode = 2;
  settings_.TimespanEnabled = false;
  auto w = Open();
  EXPECT_FALSE(Number(*w, "TimespanAmountBox")->isEnabled());
  Tick(*w, "TimespanEnabledBox")->click();
  EXPECT_TRUE(Number(*w, "TimespanAmountBox")->isEnabled());
  // Going to webcam mode disables the timespan amount although its box is still ticked: the mode
  // overrides the option.
  Option(*w, "Detection0")->click();
  EXPECT_FALSE(Number(*w, "TimespanAmountBox")->isEnabled());
  EXPECT_TRUE(Box(*w, "CapturePath")->isEnabled());
  // setChecked does not emit clicked, so the rule has to hold without that signal.
  Tick(*w, "CaptureTemplate")->setChecked(false);
  EXPECT_FALSE(Get<QComboBox>(*w, "CaptureTemplateName")->isEnabled());
}

}  // namespace
}  // namespace vorlane::testing
