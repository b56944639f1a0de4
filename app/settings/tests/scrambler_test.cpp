#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "app/settings/encryption.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "platform/errors.h"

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

}  // namespace
}  // namespace vorlane
