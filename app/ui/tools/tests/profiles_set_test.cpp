// The profile manager against a temporary program folder and per-user store, with scripted prompts
// and message boxes.
#include <sys/stat.h>
#include <unistd.h>

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/engine/tests/engine_fakes.h"
#include "app/settings/tests/profile_fixture.h"
#include "app/ui/services/text_prompt.h"
#include "app/ui/tools/profile_names.h"
#include "app/ui/tools/profiles_set.h"
#include "app/ui/tools/tool_window_set.h"
#include "platform/ini/userstore.h"

namespace vorlane {
namespace {

using testing::CallLog;
using testing::FakeMainWindow;
using testing::ProfileTest;

// The window works on real files in a temporary folder, while prompts and message boxes are
// answered from queues. An answer must be queued before the call that asks for it.
class ProfilesSetTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied into a string, because the pointer from getenv may not survive the setenv that
    // follows.
    if (old) oldConfig_ = old;
    ::setenv("XDG_CONFIG_HOME", (folder_ + "config").c_str(), 1);
    // The returned service is kept for TearDown. prompts_ dies with the fixture, so it must not
    // stay installed.
    previousPrompt_ = InstallTextPromptService(&prompts_);
    settings_.CurrentProfile = "Vorlane";
  }
  void TearDown() override {
    // The window goes first, while the settings, the fake main window and the prompt service it
    // uses still exist.
    window_.reset();
    InstallTextPromptService(previousPrompt_);
    // A variable that was unset and one that was empty look the same here, and both end up unset.
    if (oldConfig_.empty()) ::unsetenv("XDG_CONFIG_HOME");
    else ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    ProfileTest::TearDown();
  }

  // An empty file is enough for a profile to be listed.
  void MakeProfiles(std::initializer_list<const char*> names) {
    for (const char* name : names) CreateEmptyFile(ProfileFile(name));
  }
  ProfilesSet& Open() {
    // The callback notes the switch and changes the active name but loads nothing. The window is
    // not shown, so tests that need it visible call show() themselves.
    window_ = std::make_unique<ProfilesSet>(ProfilesSetServices{
        &settings_, &main_, [this](const std::string& name) {
          calls_.push_back("switch " + name);
          settings_.CurrentProfile = name;
        }});
    return *window_;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < window_->List()->count(); ++i) texts.push_back(window_->List()->item(i)->text().toStdString());
    return texts;
  }
  // Looks for the plain name stored with the entry and not for the shown text, which may end in a
  // mark. FAIL returns only from this helper, so the calling test goes on after reporting the
  // error.
  void Select(const std::string& name) {
    for (int i = 0; i < window_->List()->count(); ++i) {
      if (window_->List()->item(i)->data(ProfilesSet::kNameRole).toString().toStdString() == name) {
        window_->List()->setCurrentRow(i);
        return;
      }
    }
    FAIL() << "no entry " << name;
  }
  bool Enabled(const char* button) const { return window_->findChild<QPushButton*>(button)->isEnabled(); }
  // Gives an empty string when no default has been written yet.
  std::string Registered() const { return RegistryReadValue(kHKeyCurrentUser, kVorlaneKeyPath, "Profile"); }

  FakeTextPrompt prompts_;
  TextPromptService* previousPrompt_ = nullptr;
  std::string oldConfig_;
  CallLog calls_;
  // The fake main window takes the log by reference, so calls_ is declared above it.
  FakeMainWindow main_{calls_};
  std::unique_ptr<ProfilesSet> window_;
};

// Reserved names are matched whole and without regard to case: "COM1" and "Lpt9" are refused,
// while "com10" and "con1" pass. A length of 255 is accepted and 256 is not.
TEST_F(ProfilesSetTest, NameCheckRefusesWithItsMessageAndPassesTheRest) {
  struct Case {
    // No value means the prompt was cancelled, which differs from an empty answer: the first ends
    // silently, the second gets a message.
    std::optional<std::string> answer;
    const char* message;  // nullptr: the profile is made
  };
  const std::string longest(255, 'a');
  const std::vector<Case> cases = {
      {std::nullopt, nullptr},  // Cancel: nothing, no message
      {"", kProfileNameEmpty},
      {"com1", kProfileNameReserved},
      {"COM1", kProfileNameReserved},
      {"Lpt9", kProfileNameReserved},
      {"com10", nullptr},
      {"console", nullptr},
      {"con1", nullptr},
      {"_x", kProfileNameFirstCharacter},
      {"1x", nullptr},
      {longest, nullptr},
      {longest + "a", kProfileNameTooLong},
      {"it's", kProfileNameBadCharacters},
      {"a#b", kProfileNameBadCharacters},
      {"a/b", kProfileNameBadCharacters},
  };
  Open();
  for (const Case& c : cases) {
    // Cut to 20 characters so that a failure with one of the long names stays readable.
    SCOPED_TRACE(c.answer.value_or("<cancel>").substr(0, 20));
    // The count is taken before each call. A refused name must add exactly one box, and an
    // accepted or cancelled one none.
    const size_t boxes = boxes_.Requests().size();
    prompts_.QueueAnswer(c.answer);
    window_->NewProfile();
    if (c.message) {
      ASSERT_EQ(boxes_.Requests().size(), boxes + 1);
      EXPECT_EQ(boxes_.Requests().back().prompt, c.message);
      EXPECT_EQ(boxes_.Requests().back().style, msgbox::kOKOnly);
    } else {
      EXPECT_EQ(boxes_.Requests().size(), boxes);
      if (c.answer) {
        EXPECT_TRUE(FileExists(ProfileFile(*c.answer)));
      }
    }
  }
  EXPECT_EQ(prompts_.Requests().front().prompt, "Please type a name for the new profile");
  EXPECT_EQ(std::string(kProfileNameBadCharacters),
            "You can not use any of the following characters in the profile name:\r\n\\ / : * ? # ' \" < > |");
  // Only the files of the names that passed.
  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 0;
  ListFiles(names, folders_.ProfilesFolder, "*.*", count, total);
  // The five are "com10", "console", "con1", "1x" and the name of 255 letters. A refused name that
  // still left a file would raise the count.
  EXPECT_EQ(count, 5);
}

// New empties the file of an existing name and leaves the active profile alone. Save As writes the
// settings held in memory and moves the active name to the new profile.
TEST_F(ProfilesSetTest, NewEmptiesAnExistingProfileAndSaveAsMakesTheNameActive) {
  settings_.MainDetectDelay = 321;
  settings_.Save("Cam");
  // Makes sure there is something to empty, or the check for zero bytes below would prove nothing.
  ASSERT_GT(ProfileBytes("Cam").size(), 0U);
  settings_.CurrentProfile = "Vorlane";
  MakeProfiles({"Vorlane"});
  Open();
  prompts_.QueueAnswer("Cam");
  window_->NewProfile();
  EXPECT_EQ(ProfileBytes("Cam").size(), 0U);
  EXPECT_EQ(settings_.CurrentProfile, "Vorlane");

  prompts_.QueueAnswer("Night");
  window_->SaveAs();
  EXPECT_EQ(prompts_.Requests().back().prompt, "Please type a new name");
  EXPECT_EQ(settings_.CurrentProfile, "Night");
  // The value 321 comes from memory, since the file it was first saved to has just been emptied.
  EXPECT_EQ(Read("Night").MainDetectDelay, 321);
  // Nothing was written to the per-user store, so "Vorlane" counts as the default.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Cam", "Night (active)", "Vorlane (default)"}));
}

// Names compare without letter case: "New" with "cam" beside "Cam" empties "Cam" as it would
// "Cam" itself, and where two files differ only in case one entry carries each mark.
TEST_F(ProfilesSetTest, NewWithAnotherLetterCaseIsTheSameProfileAndMarksGoToOneEntry) {
  settings_.Save("Cam");
  settings_.CurrentProfile = "Cam";
  MakeProfiles({"Vorlane"});
  Open();
  prompts_.QueueAnswer("cam");
  window_->NewProfile();
  // On a file system that tells letter case apart, a second file could have appeared here.
  EXPECT_FALSE(FileExists(ProfileFile("cam")));
  EXPECT_EQ(ProfileBytes("Cam").size(), 0U);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Cam (active)", "Vorlane (default)"}));

  MakeProfiles({"VORLANE", "cam"});  // left by an earlier version
  settings_.CurrentProfile = "CAM";
  // The files changed behind the window's back, so the list is filled again. "CAM" matches "Cam"
  // and "cam" equally well, yet only one of them may be marked active.
  window_->Fillin();
  const std::vector<std::string> texts = Texts();
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.ends_with(" (active)"); }), 1);
  // Searches anywhere in the text, so the default mark would be found even if another mark
  // followed it.
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.find(" (default)") != std::string::npos; }), 1);
  // With "VORLANE" beside it, the entry spelled exactly like the default gets the mark.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Vorlane (default)"), 1);
}

TEST_F(ProfilesSetTest, ButtonsFollowTheMarksAndTheActiveProfileCannotBeDeleted) {
  MakeProfiles({"Vorlane", "cam", "x (active)"});
  settings_.CurrentProfile = "CAM";  // marks ignore letter case
  Open();
  // The list is sorted without regard to case, so "cam" comes before "Vorlane". The last entry
  // shows its own name, not a mark.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"cam (active)", "Vorlane (default)", "x (active)"}));
  Select("cam");
  EXPECT_FALSE(Enabled("DelProfile"));
  EXPECT_TRUE(Enabled("DefProfile"));
  EXPECT_FALSE(Enabled("SwitchProfile"));
  // Calling the method directly goes past the disabled button, so this shows that the method
  // itself refuses as well.
  window_->DeleteProfile();
  EXPECT_EQ(boxes_.Requests().back().prompt, "You can not delete the current profile.");
  EXPECT_EQ(boxes_.Requests().back().style, msgbox::kOKOnly | msgbox::kCritical);
  EXPECT_TRUE(FileExists(ProfileFile("cam")));

  Select("Vorlane");
  // The default profile cannot be deleted, nor made the default again, but it can be switched to
  // because another one is active.
  EXPECT_FALSE(Enabled("DelProfile"));
  EXPECT_FALSE(Enabled("DefProfile"));
  EXPECT_TRUE(Enabled("SwitchProfile"));

  // A name that only looks marked is an ordinary profile.
  Select("x (active)");
  EXPECT_TRUE(Enabled("DelProfile"));
  // First the answer is No and the file must stay, then Yes and it must go. The second button is
  // the preset one, so a hasty Enter means No.
  boxes_.QueueAnswer(msgbox::kNo);
  window_->DeleteProfile();
  EXPECT_EQ(boxes_.Requests().back().prompt, "Are you sure that you want delete profile 'x (active)'?");
  EXPECT_EQ(boxes_.Requests().back().title, "Are you sure?");
  EXPECT_EQ(boxes_.Requests().back().style, msgbox::kYesNo | msgbox::kQuestion | msgbox::kDefaultButton2);
  EXPECT_TRUE(FileExists(ProfileFile("x (active)")));
  boxes_.QueueAnswer(msgbox::kYes);
  window_->DeleteProfile();
  EXPECT_FALSE(FileExists(ProfileFile("x (active)")));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"cam (active)", "Vorlane (default)"}));
}

// A rename has to carry along whatever refers to the old name: the active name in the settings
// together with the main window's title, and the default in the per-user store.
TEST_F(ProfilesSetTest, RenameMovesTheActiveNameAndTheDefault) {
  MakeProfiles({"Vorlane", "Day"});
  // Differs from the file "Day" in case only, so the rename must still recognise the active
  // profile.
  settings_.CurrentProfile = "day";
  Open();
  Select("Day");
  prompts_.QueueAnswer("Night");
  window_->RenameProfile();
  EXPECT_EQ(prompts_.Requests().back().prompt, "Please type a new name for 'Day'");
  EXPECT_EQ(prompts_.Requests().back().defaultText, "Day");
  EXPECT_EQ(settings_.CurrentProfile, "Night");
  EXPECT_EQ(main_.titleUpdates, 1);
  EXPECT_FALSE(FileExists(ProfileFile("Day")));
  EXPECT_TRUE(FileExists(ProfileFile("Night")));

  Select("Vorlane");
  prompts_.QueueAnswer("Home");
  window_->RenameProfile();
  // The store held no entry before. Renaming the profile that is the default by fallback writes
  // one, or the default would go on naming a file that no longer exists.
  EXPECT_EQ(Registered(), "Home");
  EXPECT_EQ(window_->DefaultProfileName(), "Home");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Home (default)", "Night (active)"}));

  // Only the letter case changes: the same file.
  Select("Home");
  // The new name equals an existing one when case is ignored, but that one is the profile itself,
  // so the clash check must let it through.
  prompts_.QueueAnswer("HOME");
  window_->RenameProfile();
  EXPECT_EQ(Registered(), "HOME");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"HOME (default)", "Night (active)"}));
}

TEST_F(ProfilesSetTest, RenameOntoAnotherProfileIsRefusedAndChangesNothing) {
  MakeProfiles({"Vorlane", "cam"});
  RegistryCreateKey(kHKeyCurrentUser, kVorlaneKeyPath);
  // Writing the default first gives the last check something to compare with: the refused rename
  // must leave this entry as it was.
  RegistryWriteValue(kHKeyCurrentUser, kVorlaneKeyPath, "Profile", "Vorlane");
  Open();
  Select("Vorlane");
  // "Cam" clashes with "cam" although the spelling differs. A plain rename could have produced two
  // files that the program takes for one profile.
  prompts_.QueueAnswer("Cam");
  window_->RenameProfile();
  EXPECT_EQ(boxes_.Requests().back().prompt, "The profile 'Cam' already exists");
  EXPECT_EQ(boxes_.Requests().back().style, msgbox::kCritical);
  EXPECT_TRUE(FileExists(ProfileFile("Vorlane")));
  EXPECT_TRUE(FileExists(ProfileFile("cam")));
  EXPECT_FALSE(FileExists(ProfileFile("Cam")));
  EXPECT_EQ(settings_.CurrentProfile, "Vorlane");
  EXPECT_EQ(Registered(), "Vorlane");
}

// The file must be renamed successfully before anything else follows. If the settings or the title
// changed first, the active name would point to a file that was never made.
TEST_F(ProfilesSetTest, AFailedRenameIsReportedAndChangesNothing) {
  MakeProfiles({"Vorlane", "Gone"});
  settings_.CurrentProfile = "Gone";
  Open();
  Select("Gone");
  // The file went between the listing and the rename.
  ASSERT_TRUE(RemoveFile(ProfileFile("Gone")));
  prompts_.QueueAnswer("Kept");
  window_->RenameProfile();
  // The end of the message is the system's text for the error.
  EXPECT_EQ(boxes_.Requests().back().prompt, "The profile could not be renamed: No such file or directory");
  EXPECT_EQ(settings_.CurrentProfile, "Gone");
  EXPECT_EQ(main_.titleUpdates, 0);
}

TEST_F(ProfilesSetTest, ARenameInAReadOnlyFolderIsReportedAndChangesNothing) {
  // Root may write to the folder whatever its mode, so the rename would succeed and the test would
  // fail for no good reason.
  if (::geteuid() == 0) GTEST_SKIP() << "a read-only folder does not stop root";
  MakeProfiles({"Vorlane"});
  Open();
  ::chmod(folders_.ProfilesFolder.c_str(), 0555);
  Select("Vorlane");
  prompts_.QueueAnswer("Home");
  window_->RenameProfile();
  ::chmod(folders_.ProfilesFolder.c_str(), 0755);
  // The folder is made writable again before the checks, so a failing one does not leave it
  // locked.
  EXPECT_EQ(boxes_.Requests().back().prompt, "The profile could not be renamed: Permission denied");
  EXPECT_TRUE(FileExists(ProfileFile("Vorlane")));
  // "Vorlane" is the default here, so a successful rename would have stored "Home". The empty
  // value shows that the store was not touched.
  EXPECT_EQ(Registered(), "");
}

TEST_F(ProfilesSetTest, MakeDefaultStoresTheNameAsText) {
  MakeProfiles({"Vorlane", "007"});
  Open();
  Select("007");
  window_->MakeDefault();
  // The leading zeros must survive, or the stored name would become 7 and match no file.
  EXPECT_EQ(Registered(), "007");
  EXPECT_EQ(settings_.Default(), "007");
  EXPECT_EQ(boxes_.Requests().back().prompt, "This change won't take affect until Vorlane is restarted");
  EXPECT_EQ(boxes_.Requests().back().style, msgbox::kInformation);
  // Only the default mark has moved; the active profile stays the same until the restart.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"007 (default)", "Vorlane (active)"}));
}

TEST_F(ProfilesSetTest, DoubleClickOnTheActiveProfileSavesThenSwitches) {
  MakeProfiles({"Vorlane"});
  settings_.MainDetectDelay = 77;
  Open();
  Select("Vorlane");
  // The button is disabled for the active profile, but a double click still goes through with the
  // switch.
  EXPECT_FALSE(Enabled("SwitchProfile"));
  // The signal is emitted directly, which spares the test from working out where the entry lies on
  // the screen.
  emit window_->List()->itemDoubleClicked(window_->List()->currentItem());
  EXPECT_EQ(calls_, (CallLog{"switch Vorlane"}));
  EXPECT_EQ(Read("Vorlane").MainDetectDelay, 77);  // saved before the switch

  // With MainAutoHide the window closes after the switch.
  settings_.MainAutoHide = true;
  // Switch now closes the window, and window_ must still own a live object afterwards.
  window_->setAttribute(Qt::WA_DeleteOnClose, false);
  window_->show();
  window_->Switch();
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(ProfilesSetTest, ASecondOpeningBringsTheOpenWindowForwardAndEscClosesIt) {
  MakeProfiles({"Vorlane"});
  // The engine and capture pointers are null and the switch callback is empty, since this test
  // only opens and closes the profile manager.
  ToolWindowSet windows(ToolWindowServices{.settings = &settings_, .engine = nullptr, .capture = nullptr, .main = &main_, .switchProfile = {}});
  windows.ProfilesSet();
  ProfilesSet* first = windows.Profiles();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(first->windowFlags() & Qt::Tool);
  windows.ProfilesSet();
  // The same pointer shows that the second call used the open window again and did not build
  // another.
  EXPECT_EQ(windows.Profiles(), first);
  first->reject();  // Esc
  EXPECT_FALSE(first->isVisible());
  // Opening after a close must give a visible window again. The pointer is fetched anew, because
  // the earlier one need not be the same object.
  windows.ProfilesSet();
  ASSERT_NE(windows.Profiles(), nullptr);
  EXPECT_TRUE(windows.Profiles()->isVisible());
}

}  // namespace
}  // namespace vorlane
