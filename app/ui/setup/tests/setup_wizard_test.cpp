/*
 * Drives the setup wizard through its own controls and checks what reaches the settings, the
 * per-user store, the profile file and the fakes. The fixture hands the wizard its settings, a
 * fake main window, fake tool windows and a page writer that only records. A run starts with a
 * mode option, passes through panels that depend on that mode and reaches panel 8, where Next with
 * an accepted name saves the profile and closes the wizard. After that click the tests do not
 * touch the wizard pointer again.
 */
#include "app/ui/setup/setup_wizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/common/message_box.h"
#include "app/engine/tests/engine_fakes.h"
#include "app/engine/tests/fake_tool_windows.h"
#include "app/settings/tests/profile_fixture.h"
#include "app/ui/services/file_dialogs.h"
#include "app/ui/tools/profile_names.h"
#include "platform/files/files.h"
#include "platform/ini/userstore.h"

namespace vorlane {
namespace {

class SetupWizardTest : public testing::ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    settings_.CurrentProfile = "Vorlane";
    // Clears the stored profile name, so a name found later can only have been written by the test
    // itself.
    RegistryDeleteValue(kHKeyCurrentUser, kVorlaneKeyPath, "Profile");
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT can leave its wizard open. It is deleted here, while
    // the settings and fakes it was given still exist.
    if (Wizard* open = Wizard::Instance()) delete open;
    ProfileTest::TearDown();
  }
  Wizard* Open() {
    // The writer returns an error text. The empty string here means the page was written, so Next
    // may leave the panel.
    return Wizard::Open({.settings = &settings_, .main = &main_, .tools = &tools_, .dialer = nullptr,
                         .writePage = [this](const std::string& from, const std::string& to, const std::string& pic) {
                           pages_.push_back(from + "|" + to + "|" + pic);
                           return std::string();
                         }});
  }

  // Has to stay declared before main_, which is constructed from it.
  testing::CallLog calls_;
  testing::FakeMainWindow main_{calls_};
  testing::FakeToolWindows tools_;
  std::vector<std::string> pages_;
};

TEST_F(SetupWizardTest, FreshWebcamSetUpSavesTheProfile) {
  Wizard* wizard = Open();
  // The second call passes other dependencies, yet it must return the wizard that is already open.
  EXPECT_EQ(Wizard::Open({.settings = &settings_, .main = nullptr, .tools = nullptr, .dialer = nullptr,
                          .writePage = nullptr}),
            wizard);  // one instance
  wizard->ModeOption(0)->setChecked(true);
  wizard->ClickNext();
  EXPECT_EQ(wizard->Title()->text(), "Vorlane - Webcam Wizard");
  ASSERT_EQ(wizard->CurrentPanel(), 2);
  wizard->CaptureFileBox()->setText(QString::fromStdString(folder_ + "webcam.jpg"));
  wizard->ClickNext();
  ASSERT_EQ(wizard->CurrentPanel(), 8);
  EXPECT_EQ(wizard->ProfileBox()->text(), "Vorlane");
  wizard->ClickNext();
  EXPECT_EQ(Wizard::Instance(), nullptr);  // closed by Finish
  ASSERT_TRUE(FileExists(ProfileFile("Vorlane")));
  struct stat info {};
  ASSERT_EQ(::stat(ProfileFile("Vorlane").c_str(), &info), 0);
  // The mask drops the file type bits. 0600 leaves reading and writing to the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const Settings read = Read("Vorlane");
  EXPECT_EQ(read.DetectionMode, 0);
  EXPECT_EQ(read.WebcamCaptureFile, folder_ + "webcam.jpg");
  EXPECT_EQ(main_.buttonUpdates, 1);
  EXPECT_EQ(main_.titleUpdates, 1);
  // This run never ticks the template box, so finishing must not produce a viewer page.
  EXPECT_TRUE(pages_.empty());
  // The next start loads it.
  EXPECT_EQ(RegistryReadValue(kHKeyCurrentUser, kVorlaneKeyPath, "Profile"), "Vorlane");
}

TEST_F(SetupWizardTest, CloseAndManualWriteNoProfile) {
  settings_.DetectionMode = 2;
  Wizard* wizard = Open();
  EXPECT_TRUE(wizard->ModeOption(2)->isChecked());
  wizard->ModeOption(0)->setChecked(true);
  wizard->ClickNext();
  wizard->CaptureFileBox()->setText("/tmp/cam.jpg");
  wizard->UseTemplateBox()->setChecked(true);
  wizard->TemplateList()->addItem("viewer.htm");
  // Index 0 is the entry just added only if the list was empty before.
  wizard->TemplateList()->setCurrentIndex(0);
  wizard->TemplateFileBox()->setText("index.html");
  wizard->ClickNext();
  ASSERT_EQ(wizard->CurrentPanel(), 8);
  // The webcam panel, once left, wrote its page.
  EXPECT_EQ(pages_, std::vector<std::string>{folders_.TemplatesFolder + "viewer.htm|/tmp/index.html|cam.jpg"});
  // Closing drops the choices made in the wizard: option 0 was picked, but the settings still hold
  // mode 2. The viewer page was already written when its panel was left.
  wizard->close();
  EXPECT_EQ(settings_.DetectionMode, 2);
  EXPECT_FALSE(FileExists(ProfileFile("Vorlane")));
  EXPECT_EQ(RegistryReadValue(kHKeyCurrentUser, kVorlaneKeyPath, "Profile"), "");

  Wizard* again = Open();
  again->ManualButton()->click();
  EXPECT_EQ(tools_.calls, std::vector<std::string>{"GlobalSet"});
  EXPECT_EQ(Wizard::Instance(), nullptr);
}

TEST_F(SetupWizardTest, MotionSetUpShowsStoredValuesAndWritesNoWebcamPage) {
  FakeMessageService boxes;
  // Routes message boxes to the fake for this test, so refusals can be counted and read instead of
  // waiting for a user.
  ScopedMessageService scoped(boxes);
  // A template stored for webcam mode, in a folder that does not exist, never blocks Finish here.
  settings_.WebcamUseTemplate = true;
  settings_.WebcamCaptureFile = folder_ + "missing/webcam.jpg";
  // Stored as a fraction and shown as a percentage: 0.8 puts the bar at 80, and setting the bar to
  // 35 is saved as 0.35.
  settings_.DetectionCloudFilterLevel = 0.8f;
  // Stored in seconds and shown in the largest fitting unit here: 7200 / 3600 gives 2 with the
  // unit Hours, where the amount may go up to 24.
  settings_.DetectionTimelapseInterval = 7200;
  Wizard* wizard = Open();
  wizard->ModeOption(1)->setChecked(true);
  wizard->ClickNext();
  ASSERT_EQ(wizard->CurrentPanel(), 5);
  EXPECT_EQ(wizard->TimelapseAmount()->value(), 2);
  EXPECT_EQ(wizard->TimelapseUnit()->currentText(), "Hours");
  EXPECT_EQ(wizard->TimelapseAmount()->maximum(), 24);
  // Going back and picking another mode must change the route: option 1 led to panel 5, option 2
  // leads to panel 6.
  wizard->ClickBack();
  wizard->ModeOption(2)->setChecked(true);
  wizard->ClickNext();
  ASSERT_EQ(wizard->CurrentPanel(), 6);
  EXPECT_EQ(wizard->CloudFilterBar()->value(), 80);
  wizard->CloudFilterBar()->setValue(35);
  EXPECT_EQ(wizard->CloudFilterText()->text(), "35");
  // With recording ticked, the route passes panel 9 before panel 8, and the saved profile has
  // TimespanEnabled set.
  wizard->RecordingBox()->setChecked(true);
  wizard->ClickNext();
  ASSERT_EQ(wizard->CurrentPanel(), 9);
  wizard->ClickNext();
  ASSERT_EQ(wizard->CurrentPanel(), 8);
  // The profile manager's rules.
  const std::pair<const char*, const char*> refused[] = {
      {"../x", kProfileNameBadCharacters}, {"Cam?", kProfileNameBadCharacters}, {"Cam#1", kProfileNameBadCharacters},
      {"_cam", kProfileNameFirstCharacter}, {"COM1", kProfileNameReserved}};
  for (const auto& [name, message] : refused) {
    SCOPED_TRACE(name);
    // The requests pile up over the loop, so the count is taken before the click. A refused name
    // must add exactly one box and keep the wizard on panel 8.
    const size_t shown = boxes.Requests().size();
    wizard->ProfileBox()->setText(name);
    wizard->ClickNext();
    EXPECT_EQ(wizard->CurrentPanel(), 8);
    ASSERT_EQ(boxes.Requests().size(), shown + 1);
    EXPECT_EQ(boxes.Requests().back().prompt, message);
  }
  // The refused name "../x" must not have left a file outside the profiles' own place.
  EXPECT_FALSE(FileExists(folders_.ProgramFolder + "x"));
  wizard->ProfileBox()->setText("Garden");
  wizard->ClickNext();
  EXPECT_EQ(Wizard::Instance(), nullptr);
  EXPECT_TRUE(pages_.empty());
  EXPECT_EQ(RegistryReadValue(kHKeyCurrentUser, kVorlaneKeyPath, "Profile"), "Garden");
  const Settings read = Read("Garden");
  EXPECT_FLOAT_EQ(read.DetectionCloudFilterLevel, 0.35f);
  EXPECT_EQ(read.TimespanSaveAs, 1);
  EXPECT_TRUE(read.TimespanEnabled);
}

TEST_F(SetupWizardTest, APageThatCannotBeWrittenKeepsTheWizardOnTheWebcamPanel) {
  FakeMessageService boxes;
  ScopedMessageService scoped(boxes);
  // The page writer captures this string by reference, so changing it later changes the result of
  // the next write.
  std::string failure = "Permission denied";
  Wizard* wizard = Wizard::Open({.settings = &settings_, .main = &main_, .tools = &tools_, .dialer = nullptr,
                                 .writePage = [&](const std::string&, const std::string&, const std::string&) {
                                   return failure;
                                 }});
  wizard->ModeOption(0)->setChecked(true);
  wizard->ClickNext();
  wizard->CaptureFileBox()->setText(QString::fromStdString(folder_ + "cam.jpg"));
  wizard->UseTemplateBox()->setChecked(true);
  wizard->TemplateList()->addItem("viewer.htm");
  // Selects the entry just added, whatever the list held before it.
  wizard->TemplateList()->setCurrentIndex(wizard->TemplateList()->count() - 1);
  wizard->TemplateFileBox()->setText("index.html");
  wizard->ClickNext();
  EXPECT_EQ(wizard->CurrentPanel(), 2);
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].prompt,
            "The webcam viewer page " + folder_ + "index.html could not be written: Permission denied");
  // From here the writer reports success, so the same Next click, with nothing retyped, must move
  // from panel 2 to panel 8.
  failure.clear();
  wizard->ClickNext();
  ASSERT_EQ(wizard->CurrentPanel(), 8);
  wizard->ClickNext();
  EXPECT_TRUE(FileExists(ProfileFile("Vorlane")));
}

TEST_F(SetupWizardTest, TheWebcamPanelChoosesThePictureInTheSaveDialog) {
  FakeFileDialogs dialogs;
  // The fake is a local object, so the previous dialogs are kept and put back at the end;
  // otherwise the installed pointer would outlive it.
  FileDialogs* previous = InstallFileDialogs(&dialogs);
  Wizard* wizard = Open();
  wizard->ModeOption(0)->setChecked(true);
  wizard->ClickNext();
  wizard->CaptureFileBox()->clear();
  // Only one answer is queued. The second click finds none, which the fake treats as a cancelled
  // dialog.
  dialogs.QueueFile({.accepted = true, .files = {"/srv/www/cam.jpg"}, .filterIndex = 1});
  wizard->CaptureFileButton()->click();
  EXPECT_EQ(wizard->CaptureFileBox()->text(), "/srv/www/cam.jpg");
  wizard->CaptureFileButton()->click();  // cancelled: the text stays
  EXPECT_EQ(wizard->CaptureFileBox()->text(), "/srv/www/cam.jpg");
  ASSERT_EQ(dialogs.Requests().size(), 2u);
  EXPECT_EQ(dialogs.Requests()[0].defaultExtension, "jpg");
  InstallFileDialogs(previous);
}

}  // namespace
}  // namespace vorlane
