// The buttons that act at once: bypass wizard and "Archive now" with the real archive.
#include <filesystem>


#include <QCoreApplication>
#include <QListWidget>

#include "app/engine/housekeeping/housekeeping.h"
#include "app/ui/globalset/tests/global_set_fixture.h"
#include "platform/time/clock.h"
#include "avi/chooser/compressor_window.h"
#include "platform/ini/userstore.h"

namespace vorlane::testing {
namespace {

// Drives the settings-window controls that take effect without OK, and checks the stored state
// right after each click. The wizard value is read back from the registry each time, so a test
// sees what was stored and not what the window shows. The compressor test scripts its dialog
// through a hook given to the fixture before the window opens. The archive tests add a real
// Housekeeping over the fixture's temporary stills folder and reach it through the button. Cancel
// is pressed after some of the clicks to show that it undoes nothing.
std::string SkipWizard() { return RegistryReadValue(kHKeyCurrentUser, kVorlaneKeyPath, "SkipWizard"); }

TEST_F(GlobalSetTest, BypassWizardActsAtOnceAndLoadRewritesTheValue) {
  // Opening alone turns the stored "1" into "Yes". After that, a click that unticks the box makes
  // the value read back as empty.
  RegistryWriteValue(kHKeyCurrentUser, kVorlaneKeyPath, "SkipWizard", "1");
  auto w = Open();
  EXPECT_TRUE(Tick(*w, "BypassWizard")->isChecked());
  EXPECT_EQ(SkipWizard(), "Yes");
  Tick(*w, "BypassWizard")->click();
  EXPECT_EQ(SkipWizard(), "");
  Tick(*w, "BypassWizard")->click();
  EXPECT_EQ(SkipWizard(), "Yes");
  w->reject();  // Cancel keeps it
  EXPECT_EQ(SkipWizard(), "Yes");
}

TEST_F(GlobalSetTest, VideoOptionsCopyOnOKOnly) {
  // Motion mode with timespan on and saving as video is a state in which the options button is
  // enabled; Qt ignores click() on a disabled button.
  settings_.DetectionMode = 2;
  settings_.TimespanEnabled = true;
  settings_.TimespanSaveAs = 1;
  const std::string stored = settings_.TimespanAVIOptions;
  std::function<void(CompressorWindow&)> answer;
  // The hook is given once, when the window opens, but it holds answer by reference, so each later
  // click can get its own script. Until a script is set, the dialog is rejected.
  compressorShown_ = [&answer](QDialog& dialog) {
    auto* window = dynamic_cast<CompressorWindow*>(&dialog);
    if (window != nullptr && answer) answer(*window);
    else dialog.reject();
  };
  auto w = Open();
  answer = [](CompressorWindow& window) {
    window.FrameRateBox()->setText("12");
    window.CancelButton()->click();
  };
  Get<QPushButton>(*w, "TimespanOptionsButton")->click();
  EXPECT_EQ(settings_.TimespanAVIOptions, stored);
  EXPECT_FLOAT_EQ(settings_.TimespanAVIFrameRate, 2.0F);
  answer = [](CompressorWindow& window) {
    window.CodecList()->setCurrentRow(0);
    window.FrameRateBox()->setText("12");
    window.OkButton()->click();
  };
  Get<QPushButton>(*w, "TimespanOptionsButton")->click();
  EXPECT_NE(settings_.TimespanAVIOptions, stored);
  EXPECT_FLOAT_EQ(settings_.TimespanAVIFrameRate, 12.0F);
  w->reject();  // Cancel keeps it
  EXPECT_FLOAT_EQ(settings_.TimespanAVIFrameRate, 12.0F);
}

TEST_F(GlobalSetTest, OneWindowAndItsPreviewGoesWithIt) {
  WriteFileBytes(folders_.TemplatesFolder + "Webcam.htm", Bytes{'[', 'P', 'i', 'c', ']'});
  GlobalSet* first = GlobalSet::Show(Services());
  // While a window is open, Show returns that same window instead of making a second one.
  EXPECT_EQ(GlobalSet::Show(Services()), first);
  EXPECT_EQ(first->objectName(), "GlobalSet");
  EXPECT_EQ(first->windowTitle(), "Vorlane - Settings");
  CreateEmptyFile(folders_.ProgramFolder + "templatepreview.htm");
  first->reject();
  EXPECT_FALSE(FileExists(folders_.ProgramFolder + "templatepreview.htm"));
  GlobalSet* second = GlobalSet::Show(Services());
  EXPECT_TRUE(second->isVisible());
  second->reject();
  // Deletion of the closed window is deferred, so the pending delete events are sent by hand
  // before asking whether a window is still open.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(GlobalSet::Open(), nullptr);
}

class ArchiveNowTest : public GlobalSetTest {
 protected:
  ArchiveNowTest() : housekeeping_(settings_, SystemClock::Instance()) {
    // The button runs the real archiving on the same settings_ the window edits, so the age,
    // method and target must be in settings_ before this call.
    archive_ = [this] { return housekeeping_.ArchiveStills(); };
    for (const char* day : {"200101", "200102", "991231"}) {
      MakePath(folders_.StillsFolder + day);
      CreateEmptyFile(folders_.StillsFolder + day + "/" + day + "100000a.jpg");
    }
  }
  std::vector<std::string> Days() {
    std::vector<std::string> names;
    ListFolders(folders_.StillsFolder, names, true);
    return names;
  }
  Housekeeping housekeeping_;
};

TEST_F(ArchiveNowTest, MovesToACreatedFolderOnYes) {
  auto w = Open();
  Number(*w, "FileAge")->SetValue(3);
  Option(*w, "How1")->click();
  const std::string target = root_ + "old/stills";
  Box(*w, "HowLocation")->setText(QString::fromStdString(target));
  // The question comes up inside click(), so its answer has to be queued first.
  messages_.QueueAnswer(msgbox::kYes);
  Get<QPushButton>(*w, "TestButton")->click();
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"The archive path does not exist, do you want to create it?",
                                                 "Archive Successful"}));
  EXPECT_EQ(Days(), std::vector<std::string>{"991231"});
  EXPECT_TRUE(FileExists(target + "/200101/200101100000a.jpg"));
  EXPECT_EQ(settings_.ArchiveAge, 3);
  EXPECT_EQ(settings_.ArchiveHow, 1);
  EXPECT_EQ(settings_.ArchiveTo, target + "/");
}

// The option click alone must not reach the settings: with either path ArchiveHow stays 0 and all
// day folders stay. Messages add up over both passes, hence back().
TEST_F(ArchiveNowTest, EmptyOrRelativePathMovesNothing) {
  for (const char* path : {"", "relative/folder"}) {
    SCOPED_TRACE(path);
    auto w = Open();
    Option(*w, "How1")->click();
    Box(*w, "HowLocation")->setText(path);
    Get<QPushButton>(*w, "TestButton")->click();
    EXPECT_EQ(Prompts().back(), "You need specify a valid path to archive to.");
    EXPECT_EQ(Days(), (std::vector<std::string>{"200101", "200102", "991231"}));
    EXPECT_EQ(settings_.ArchiveHow, 0);
  }
}

}  // namespace
}  // namespace vorlane::testing
