// The audio page's alarm check, play button, file pick and toolbar button; the advanced page's
// greyed controls and its block and step check.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/common/message_box.h"
#include "app/common/sound_player.h"
#include "app/engine/tests/stand_in_video_windows.h"
#include "app/settings/settings.h"
#include "app/ui/services/file_dialogs.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/pages/audio_advanced_pages.h"
#include "app/ui/services/sound.h"
#include "platform/files/files.h"
#include "app/ui/pages/tests/page_round_trip.h"

namespace vorlane::testing {
namespace {

// Fixture for the audio page. It puts a fake file dialog, sound player and message service in
// place of the installed ones, so the tests can script answers and read back what the page asked
// for.
class AudioSetTest : public ::testing::Test {
 protected:
  AudioSetTest() : boxes_(messages_) {
    // Each install call hands back what was installed before; the destructor needs both pointers
    // to put things back.
    previousDialogs_ = InstallFileDialogs(&dialogs_);
    previousPlayer_ = InstallSoundPlayer(&player_);
    wave_ = folder_.path().toStdString() + "/alarm.wav";
    QFile file(QString::fromStdString(wave_));
    // Opening for writing creates the file on disk, empty. That is enough for the alarm check,
    // which the tests expect to pass for this path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // This body runs before the members are destroyed, so the previous services are back in place
  // before dialogs_ and player_ go away.
  ~AudioSetTest() override {
    InstallFileDialogs(previousDialogs_);
    InstallSoundPlayer(previousPlayer_);
  }
  // The result holds pointers into the fixture, so a page built from it must not outlive the test
  // body.
  PageServices Services() { return PageServices{.settings = &settings_, .video = &video_}; }

  QTemporaryDir folder_;
  std::string wave_;
  Settings settings_;
  FakeMessageService messages_;
  // Must stay declared after messages_, which it is built from: members are constructed in this
  // order and destroyed in reverse.
  ScopedMessageService boxes_;
  FakeFileDialogs dialogs_;
  FileDialogs* previousDialogs_;
  FakeSoundPlayer player_;
  SoundPlayer* previousPlayer_;
  StandInVideoWindows video_;
};

TEST_F(AudioSetTest, TheAlarmNeedsAnExistingFileOnlyWhileOn) {
  struct Row {
    bool alarm;
    std::string path;
    bool passes;
  };
  // Lies in the real temporary folder but is never created, so only the file is missing, not its
  // folder.
  const std::string missing = folder_.path().toStdString() + "/gone.wav";
  const Row rows[] = {{false, "", true}, {false, missing, true}, {true, missing, false}, {true, "", false},
                      {true, wave_, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.alarm) + " '" + row.path + "'");
    settings_.DetectionAudioAlarm = row.alarm;
    settings_.DetectionAudioPath = row.path;
    AudioSet page(Services());
    // The focus is compared after a failed check, so the page is first made a visible, active
    // window.
    page.show();
    page.activateWindow();
    page.Load();
    // The message service is shared by all rows and its list keeps growing, so each row compares
    // against the count at its start.
    const size_t before = messages_.Requests().size();
    EXPECT_EQ(page.Check(false), row.passes);
    // A refused row adds exactly one message; an accepted one adds none, even {false, missing},
    // where the path is bad but the alarm is off.
    EXPECT_EQ(messages_.Requests().size(), before + (row.passes ? 0 : 1));
    if (!row.passes) {
      EXPECT_EQ(messages_.Requests().back().prompt, kNeedAudioFileMessage);
      EXPECT_EQ(page.focusWidget(), page.AudioAlarmPath());
      continue;
    }
    // Resets the settings to their defaults so that the values compared below can only have come
    // from the page's Save.
    settings_ = Settings();
    page.Save();
    EXPECT_EQ(settings_.DetectionAudioAlarm, row.alarm);
    EXPECT_EQ(settings_.DetectionAudioPath, row.path);
  }
}

TEST_F(AudioSetTest, PlayFollowsThePathAndSavePressesTheAudioButton) {
  settings_.DetectionAudioAlarm = true;
  AudioSet page(Services());
  page.Load();
  EXPECT_TRUE(page.AudioAlarmPath()->isEnabled());
  // The alarm is on but no path has been given yet, so the path box is open while Play stays
  // disabled.
  EXPECT_FALSE(page.AudioAlarmPlay()->isEnabled());
  page.AudioAlarmPath()->setText(QString::fromStdString(wave_));
  EXPECT_TRUE(page.AudioAlarmPlay()->isEnabled());
  page.AudioAlarmPlay()->click();
  EXPECT_EQ(player_.Played(), std::vector<std::string>{wave_});
  page.Save();
  EXPECT_TRUE(video_.Button("audio").pressed);

  // The path box still holds wave_ here, so Play is greyed by the alarm being off and not by a
  // lack of path.
  page.AudioAlarm()->click();  // off
  EXPECT_FALSE(page.AudioAlarmPath()->isEnabled());
  EXPECT_FALSE(page.AudioAlarmPlay()->isEnabled());
  // The button follows the saved alarm state in both directions: the earlier Save pressed it, this
  // one releases it.
  page.Save();
  EXPECT_FALSE(video_.Button("audio").pressed);
}

TEST_F(AudioSetTest, APickedLongPathIsKeptWholeWhileTypingStaysLimited) {
  settings_.DetectionAudioAlarm = true;
  AudioSet page(Services());
  page.Load();
  // Text put in through the box's own setText is cut at its limit: 200 characters go in and 126
  // remain.
  page.AudioAlarmPath()->setText(QString(200, 'x'));
  EXPECT_EQ(page.AudioAlarmPath()->text().size(), 126);

  page.AudioAlarmPath()->clear();
  // 7 characters of folder, 189 of name and 4 of extension make 200, well over the box's limit of
  // 126.
  const std::string longPath = "/media/" + std::string(189, 'a') + ".wav";
  ASSERT_EQ(longPath.size(), 200u);
  // The answer has to be queued before the click, because the click is what opens the dialog.
  dialogs_.QueueFile(FileDialogAnswer{.accepted = true, .files = {longPath}, .filterIndex = 1});
  page.AudioAlarmPathSelect()->click();
  // An ASSERT, so the test stops here rather than indexing an empty list below.
  ASSERT_EQ(dialogs_.Requests().size(), 1u);
  EXPECT_EQ(dialogs_.Requests()[0].initialFolder, ProgramFolder() + "Media/");
  EXPECT_TRUE(dialogs_.Requests()[0].fileMustExist);
  page.Save();
  EXPECT_EQ(settings_.DetectionAudioPath, longPath);

  // A cancelled dialog changes nothing.
  page.AudioAlarmPathSelect()->click();
  // The box itself still holds all 200 characters, so a picked path is exempt from the limit in
  // the display as well as in the saved setting.
  EXPECT_EQ(page.AudioAlarmPath()->text().toStdString(), longPath);
}

TEST_F(AudioSetTest, SavesEveryFieldItLoaded) {
  ExpectEveryFieldComesBack(settings_, {{"DetectionAudioAlarm", true}, {"DetectionAudioPath", wave_}},
                            [&](const std::function<void()>& changeBehindThePage) {
                              AudioSet page(Services());
                              page.Load();
                              // Runs between Load and Save, so a field comes back only if the page
                              // itself carried it from one to the other.
                              changeBehindThePage();
                              page.Save();
                            });
}

class AdvancedSetTest : public ::testing::Test {
 protected:
  AdvancedSetTest() : boxes_(messages_) {}
  Settings settings_;
  FakeMessageService messages_;
  ScopedMessageService boxes_;
};

TEST_F(AdvancedSetTest, SavesEveryFieldItLoaded) {
  // In mode 2 the level and limit controls are enabled, so their values make the round trip
  // through live controls.
  settings_.DetectionMode = 2;
  ExpectEveryFieldComesBack(settings_,
                            {{"DetectionLogicLevel", int64_t{37}},
                             {"DetectionLogicLevelLimit", true},
                             {"DetectionLogicLevelMin", int64_t{12}},
                             {"DetectionLogicLevelMax", int64_t{4100}},
                             {"DetectionBlockSize", int64_t{3}},
                             {"DetectionStepSize", int64_t{5}},
                             {"DetectionSaveImages", false},
                             {"DetectionInvertMotion", true}},
                            [&](const std::function<void()>& changeBehindThePage) {
                              AdvancedSet page(PageServices{.settings = &settings_});
                              page.Load();
                              changeBehindThePage();
                              page.Save();
                            });
}

TEST_F(AdvancedSetTest, OutsideMotionDetectionTheLevelAndLimitsAreGreyedAndKept) {
  settings_.DetectionMode = 1;
  settings_.DetectionLogicLevelLimit = true;
  settings_.DetectionLogicLevel = 33;
  settings_.DetectionLogicLevelMin = 300;  // above the maximum: stored as entered
  settings_.DetectionLogicLevelMax = 100;
  AdvancedSet page(PageServices{.settings = &settings_});
  page.Load();
  EXPECT_FALSE(page.TriggerLevel()->isEnabled());
  EXPECT_FALSE(page.LimitTrigger()->isEnabled());
  EXPECT_FALSE(page.LimitMin()->isEnabled());
  EXPECT_FALSE(page.LimitMax()->isEnabled());
  // The check passes although the minimum of 300 is above the maximum of 100, and Save then writes
  // both back unswapped and unclamped.
  EXPECT_EQ(page.Check(false), true);
  page.Save();
  EXPECT_EQ(settings_.DetectionLogicLevel, 33);
  EXPECT_EQ(settings_.DetectionLogicLevelMin, 300);
  EXPECT_EQ(settings_.DetectionLogicLevelMax, 100);

  settings_.DetectionMode = 2;
  // Loading the same page again must re-enable the controls that the first Load greyed.
  page.Load();
  EXPECT_TRUE(page.TriggerLevel()->isEnabled());
  EXPECT_TRUE(page.LimitMin()->isEnabled());
  // The limit was loaded as on, so this click turns it off and the minimum greys again, even in
  // mode 2.
  page.LimitTrigger()->click();
  EXPECT_FALSE(page.LimitMin()->isEnabled());
}

// The check sees the values after the boxes have raised them: 4/0 becomes 4/1 and is refused
// because 4 is above 1, while 0/4 becomes 1/4 and passes. Equal values such as 4/4 pass too.
TEST_F(AdvancedSetTest, BlockAndStepAreAtLeastOneAndTheBlockNoLargerThanTheStep) {
  AdvancedSet page(PageServices{.settings = &settings_});
  page.show();
  page.activateWindow();
  page.Load();
  struct Row {
    int block, step;
    bool passes;
    int blockSaved, stepSaved;
  };
  // A 0 cannot stay in the boxes: they hold at least 1.
  const Row rows[] = {{0, 4, true, 1, 4}, {4, 0, false, 4, 1}, {8, 4, false, 8, 4}, {4, 4, true, 4, 4},
                      {4, 8, true, 4, 8}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.block) + "/" + std::to_string(row.step));
    // One page serves all rows, so both boxes are set every time and nothing carries over from the
    // row before.
    page.TriggerBlock()->SetValue(row.block);
    page.TriggerStep()->SetValue(row.step);
    EXPECT_EQ(page.TriggerBlock()->Value(), row.blockSaved);
    EXPECT_EQ(page.TriggerStep()->Value(), row.stepSaved);
    const size_t before = messages_.Requests().size();
    EXPECT_EQ(page.Check(false), row.passes);
    if (row.passes) continue;
    EXPECT_EQ(messages_.Requests().size(), before + 1);
    EXPECT_EQ(messages_.Requests().back().prompt, kBlockAboveStepMessage);
    // The focus goes to the text part of the step box, not to the block box.
    EXPECT_EQ(page.focusWidget(), page.TriggerStep()->TextC());
  }
  // The last row left 4 and 8 in the boxes; a new pair shows that Save writes what they hold now.
  page.TriggerBlock()->SetValue(2);
  page.TriggerStep()->SetValue(6);
  page.Save();
  EXPECT_EQ(settings_.DetectionBlockSize, 2);
  EXPECT_EQ(settings_.DetectionStepSize, 6);
}

}  // namespace
}  // namespace vorlane::testing
