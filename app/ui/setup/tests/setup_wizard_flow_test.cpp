#include "app/ui/setup/setup_wizard_flow.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/common/text_helpers.h"
#include "app/settings/settings.h"
#include "app/ui/tools/profile_names.h"

namespace vorlane {
namespace {

// Next until the flow finishes or stays; the panels passed, comma separated.
std::string Walk(SetupWizardFlow& flow, std::string& message) {
  std::string seen = std::to_string(flow.Current());
  for (;;) {
    const int next = flow.NextPanel(message);
    if (next <= 0) return seen;
    flow.Show(next);
    seen += "," + std::to_string(next);
  }
}

SetupWizardFlow Started(SetupWizardCopies copies = {}) {
  SetupWizardFlow flow(std::move(copies));
  flow.Show(1);
  return flow;
}

TEST(SetupWizardFlowTest, PanelSequencesOfTheModes) {
  std::string message;
  SetupWizardFlow motion = Started();
  motion.mode = 2;
  motion.motionEmail = true;
  motion.motionVideos = true;
  motion.mailTo = "a@b";
  motion.mailServer = "smtp.example.com";
  motion.mailFrom = "me@example.com";
  motion.profileName = "Cam";
  EXPECT_EQ(Walk(motion, message), "1,6,7,4,9,8");
  EXPECT_TRUE(message.empty()) << message;
  EXPECT_EQ(motion.copies.TimespanSaveAs, 1);

  SetupWizardFlow webcam = Started();
  webcam.mode = 0;
  webcam.captureFile = "/tmp/webcam.jpg";
  webcam.profileName = "Vorlane";
  EXPECT_EQ(Walk(webcam, message), "1,2,8");
  EXPECT_EQ(webcam.copies.DetectionMode, 0);
  EXPECT_EQ(webcam.copies.TimespanSaveAs, 0);  // no recording panel: unchanged

  SetupWizardFlow timelapse = Started();
  timelapse.mode = 1;
  timelapse.timelapseUpload = true;
  timelapse.server = "ftp.example.com";
  timelapse.uploadTemplate = "page.htm";
  timelapse.timelapseAmount = 5;
  timelapse.timelapseUnit = 1;
  timelapse.profileName = "Lapse";
  std::string title;
  ASSERT_EQ(timelapse.NextPanel(message, &title), 5);
  EXPECT_EQ(title, "Vorlane - Time-lapse Wizard");
  timelapse.Show(5);
  EXPECT_EQ(Walk(timelapse, message), "5,3,4,8");
  EXPECT_EQ(timelapse.copies.DetectionTimelapseInterval, 300);
  EXPECT_EQ(timelapse.History(), " 0 1 5 3 4");
  EXPECT_EQ(timelapse.Back(), 4);
  EXPECT_EQ(timelapse.Back(), 3);
  EXPECT_EQ(timelapse.Back(), 5);
  EXPECT_EQ(timelapse.Back(), 1);
  EXPECT_FALSE(timelapse.CanGoBack());
}

TEST(SetupWizardFlowTest, ChecksOfThePanels) {
  struct Case {
    int panel;
    std::function<void(SetupWizardFlow&)> fill;
    const char* message;  // "" when the panel passes
  };
  const Case cases[] = {
      {2, [](SetupWizardFlow&) {}, "You need to enter a path for the webcam image to be saved."},
      {2, [](SetupWizardFlow& f) { f.captureFile = "x.jpg", f.useTemplate = true, f.templateName = "t.htm"; },
       "You need to select a template and template file name."},
      {3, [](SetupWizardFlow&) {}, "You need to enter a server name."},
      {3, [](SetupWizardFlow& f) { f.server = "s"; }, "You need to enter a webcam filename."},
      {4, [](SetupWizardFlow& f) { f.useDialUp = true; }, "You need to select a dial up connection"},
      {4, [](SetupWizardFlow& f) { f.useProxy = true, f.proxyName = "p", f.proxyPort = 0; },
       "You need to enter a proxy address and port number"},
      {7, [](SetupWizardFlow& f) { f.mailTo = "a@b", f.mailServer = "s", f.mailFrom = "x@y"; }, ""},
      {7, [](SetupWizardFlow& f) { f.mailTo = "@ab"; }, "You need to enter a valid recipient address."},
      {7, [](SetupWizardFlow& f) { f.mailTo = "ab"; }, "You need to enter a valid recipient address."},
      {7, [](SetupWizardFlow& f) { f.mailTo = "a@b"; }, "You need to enter an SMTP server."},
      {7, [](SetupWizardFlow& f) { f.mailTo = "a@b", f.mailServer = "s", f.mailFrom = "nope"; },
       "You need to enter an SMTP from address."},
      {7, [](SetupWizardFlow& f) { f.mailTo = "a@b", f.useLocalMail = true, f.mailFrom = "nope"; }, ""},
      {8, [](SetupWizardFlow&) {}, "You need to select a profile to save as."},
      {8, [](SetupWizardFlow& f) { f.profileName = "../x"; }, kProfileNameBadCharacters},
      {8, [](SetupWizardFlow& f) { f.profileName = "a/b"; }, kProfileNameBadCharacters},
      {8, [](SetupWizardFlow& f) { f.profileName = "a\\b"; }, kProfileNameBadCharacters},
      {8, [](SetupWizardFlow& f) { f.profileName = "nul"; }, kProfileNameReserved},
      {8, [](SetupWizardFlow& f) { f.profileName = std::string(256, 'a'); }, kProfileNameTooLong},
      {8, [](SetupWizardFlow& f) { f.profileName = "Front door"; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.panel) + ": " + c.message);
    SetupWizardFlow flow = Started();
    flow.Show(c.panel);
    c.fill(flow);
    std::string message;
    const int next = flow.NextPanel(message);
    EXPECT_EQ(message, c.message);
    if (*c.message) EXPECT_EQ(next, SetupWizardFlow::kStay);
    else EXPECT_NE(next, SetupWizardFlow::kStay);
  }
}

TEST(SetupWizardFlowTest, UnitConversions) {
  const NumberAndUnitValue twoHours = NumberAndUnit(7200);
  EXPECT_EQ(twoHours.value, 2);
  EXPECT_EQ(twoHours.unit, 2);
  EXPECT_EQ(NumberAndUnit(90).value, 90);
  EXPECT_EQ(NumberAndUnit(90).unit, 0);
  EXPECT_EQ(IntervalSeconds(5, 1), 300);
  EXPECT_EQ(IntervalSeconds(2, 2), 7200);
  EXPECT_EQ(CloudFilterBar(0.8f), 80);
  EXPECT_FLOAT_EQ(CloudFilterLevel(35), 0.35f);

  SetupWizardFlow flow = Started();
  flow.Show(3);
  flow.server = "s";
  flow.uploadFileName = "cam.jpg";
  flow.uploadAmount = 5;
  flow.uploadUnit = 1;
  std::string message;
  EXPECT_EQ(flow.NextPanel(message), 4);
  EXPECT_EQ(flow.copies.FTPInterval, 300);
  EXPECT_EQ(flow.copies.ConnectDialUpInterval, 300);
}

TEST(SetupWizardFlowTest, CopiesRoundTripThroughTheSettings) {
  Settings settings;
  settings.DetectionCloudFilterLevel = 0.8f;
  settings.EmailMessageTo = "who@example.com";
  settings.TimespanSaveAs = 0;
  SetupWizardCopies copies = SetupWizardCopies::From(settings);
  EXPECT_EQ(copies.EmailMessageTo, "who@example.com");
  copies.DetectionMode = 1;
  copies.FTPPassword = "secret";
  Settings written;
  copies.WriteTo(written);
  EXPECT_EQ(written.DetectionMode, 1);
  EXPECT_EQ(written.FTPPassword, "secret");
  EXPECT_FLOAT_EQ(written.DetectionCloudFilterLevel, 0.8f);
  EXPECT_EQ(written.EmailMessageTo, "who@example.com");
}

}  // namespace
}  // namespace vorlane
