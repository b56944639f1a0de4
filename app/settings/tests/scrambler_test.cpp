#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/common/daily_log.h"
#include "app/settings/encryption.h"
#include "app/settings/settings.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

constexpr const char* kKey = "mango,kiwi,lemon,papaya,cherry,banana1";

TEST(Scrambler, RoundTripsAnyText) {
  for (const std::string& text : std::vector<std::string>{"", "secret", "pässwörd", "日本語", "a😀b", std::string(300, 'q')}) {
    const std::string scrambled = ScrambleText(text, kKey);
    EXPECT_EQ(UnscrambleText(scrambled, kKey), text);
    EXPECT_EQ(scrambled.find_first_not_of("FGHIJKLMNOPQRSTUVWX"), std::string::npos);
  }
  EXPECT_EQ(ScrambleText("a😀b", kKey).size(), 4U * 4U);  // four letters a UTF-16 unit
  EXPECT_NE(UnscrambleText(ScrambleText("secret", kKey), "other,key,words,that,differ"), "secret");
}

// Key "AB": position 1 gives (65 + 1) = 0x42, position 2 gives (66 + 2) = 0x44.
// "A" is 41 00: 0x41 ^ 0x42 = 0x03 -> "F" "L"; 0x00 ^ 0x44 = 0x44 -> "J" "M".
TEST(Scrambler, LettersWorkedOutByHand) {
  EXPECT_EQ(ScrambleText("A", "AB"), "FLJM");
  EXPECT_EQ(ScrambleText("AA", "AB"), "FLJMFLJM");
  EXPECT_EQ(UnscrambleText("FLJM", "AB"), "A");
}

TEST(Scrambler, ForeignTextGivesSomeText) {
  for (const std::string_view text : {"hello world", "odd", "\xff\x01", "FLJ", "日本"}) {
    EXPECT_NO_THROW(UnscrambleText(text, kKey));
  }
  EXPECT_EQ(UnscrambleText("FLJ", "AB"), "");  // a last single byte is dropped
}

class ScramblerKeyTest : public testing::ProgramFolderTest {};

TEST_F(ScramblerKeyTest, KeyFileIsMadeOnceOwnerOnly) {
  const std::string key = ScramblerKey(folder_);
  ASSERT_EQ(key.size(), 38U);
  EXPECT_EQ(std::count(key.begin(), key.end(), ','), 4);
  EXPECT_EQ(key.find_first_not_of("abcdefghijklmnopqrstuvwxyz,"), std::string::npos);
  EXPECT_EQ(key.find(",,"), std::string::npos);
  struct stat status {};
  ASSERT_EQ(::stat((folder_ + kScramblerKeyFile).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600U);
  EXPECT_EQ(ScramblerKey(folder_), key);
  EXPECT_EQ(ReadText(kScramblerKeyFile), key);

  // A key copied from another installation is used as it stands.
  ASSERT_TRUE(WriteFileBytes(folder_ + kScramblerKeyFile, ToBytes(std::string(kKey) + "\n")));
  EXPECT_EQ(ScramblerKey(folder_), kKey);
  ASSERT_TRUE(WriteFileBytes(folder_ + kScramblerKeyFile, ToBytes("\n")));
  EXPECT_THROW(ScramblerKey(folder_), ComError);
}

// A key is written beside the key file and linked into place, so a write that fails (or a
// program killed while writing) never leaves an empty key file that would make every profile
// unreadable; a temporary file a kill leaves is removed by the next start.
TEST_F(ScramblerKeyTest, AKeyFileAppearsWholeOrNotAtAll) {
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit full = old;
  full.rlim_cur = 10;  // less than a key
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
  EXPECT_THROW(ScramblerKey(folder_), ComError);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_FALSE(FileExists(folder_ + kScramblerKeyFile));

  const std::string key = ScramblerKey(folder_);
  EXPECT_EQ(ReadText(kScramblerKeyFile), key);
  ASSERT_TRUE(WriteFileBytes(folder_ + ".profile-key-Ab12Cd", {}));  // left by a kill
  EXPECT_EQ(RemoveProfileTempFiles(folder_), 1);
  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 0;
  ListFiles(names, folder_, ".*", count, total);
  EXPECT_EQ(names, std::vector<std::string>{});
}

// A profile with a password, written with this folder's key.
class ProfileKeyTest : public testing::ProgramFolderTest {
 protected:
  void SetUp() override {
    testing::ProgramFolderTest::SetUp();
    folders_ = Folders::Of(folder_);
    ASSERT_TRUE(MakePath(folders_.ProfilesFolder));
    Settings written({.clock = &clock_, .folders = &folders_});
    written.CurrentProfile = "Cam";
    written.ReadProfile();
    written.FTPPassword = "secret";
    written.WriteProfile();
  }

  Folders folders_;
};

TEST_F(ProfileKeyTest, AnUnusableKeyIsLoggedAsTheCauseWhenLoading) {
  ASSERT_TRUE(WriteFileBytes(folder_ + kScramblerKeyFile, ToBytes("\n")));
  Settings read({.clock = &clock_, .folders = &folders_});
  read.CurrentProfile = "Cam";
  read.ReadProfile();
  EXPECT_EQ(read.FTPPassword, "");
  ASSERT_FALSE(boxes_.Requests().empty());
  const std::string log = ReadText(LogFileName(OleNow(clock_)));
  EXPECT_NE(log.find("The profile Cam cannot be read ("), std::string::npos) << log;
  EXPECT_NE(log.find("The scrambler key in " + folder_ + kScramblerKeyFile + " is empty"), std::string::npos) << log;
}

TEST_F(ProfileKeyTest, ReadingWithPasswordsScrambledNeedsNoKeyAndMakesNone) {
  ASSERT_TRUE(RemoveFile(folder_ + kScramblerKeyFile));
  Settings read({.clock = &clock_, .folders = &folders_, .passwordsScrambled = true});
  read.CurrentProfile = "Cam";
  read.ReadProfile();
  EXPECT_TRUE(boxes_.Requests().empty());
  EXPECT_FALSE(read.FTPPassword.empty());
  EXPECT_NE(read.FTPPassword, "secret");
  EXPECT_EQ(ReadText(kScramblerKeyFile), "<missing>");
}

}  // namespace
}  // namespace vorlane
