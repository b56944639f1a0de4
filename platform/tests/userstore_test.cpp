/*
 * Tests registry-style calls that are backed by ini files. Under the current-user root, values
 * below the program's own key go to one file in XDG_CONFIG_HOME, which the fixture redirects;
 * other keys and roots read as empty and drop writes. Under the private-profile root, the key path
 * itself names the ini file and the section.
 */
#include "platform/ini/userstore.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/text/text_escape.h"
#include "platform/tests/error_number.h"
#include "testpeers/temp_folder.h"

namespace vorlane {
namespace {

// Points XDG_CONFIG_HOME at a fresh folder for one test.
class UserStoreTest : public ::testing::Test {
 protected:
  // config_ is built before this body runs, so its path is ready. saved_ stays empty if the
  // variable was unset, which the destructor needs to know to unset it again.
  UserStoreTest() {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
    ::setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
  }
  ~UserStoreTest() override {
    if (saved_) {
      ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }
  testing::TempFolder config_;
  std::optional<std::string> saved_;
};

TEST_F(UserStoreTest, ValuesRoundTripAsText) {
  EXPECT_EQ(UserStoreFile(), config_ / "Quentor/Vorlane.ini");
  EXPECT_EQ(RegistryReadValue(kHKeyCurrentUser, kVorlaneKeyPath, "Profile"), "");  // no file yet
  // "007" and "1e3" would change if they were ever stored as numbers. The read uses a lower-case
  // key and name, so lookup has to ignore case. An empty value reads the same as a missing one.
  for (const std::string value : {"Yes", "007", "1e3", "12.5", "a\\b", "two\r\nlines", ""}) {
    RegistryWriteValue(kHKeyCurrentUser, kVorlaneKeyPath, "Profile", value);
    EXPECT_EQ(RegistryReadValue(kHKeyCurrentUser, "software\\quentor\\vorlane", "profile"), value);
  }
  RegistryWriteValue(kHKeyCurrentUser, kVorlaneKeyPath, "SkipTip", "Yes");
  RegistryDeleteValue(kHKeyCurrentUser, kVorlaneKeyPath, "SkipTip");
  EXPECT_EQ(RegistryReadValue(kHKeyCurrentUser, kVorlaneKeyPath, "SkipTip"), "");
  RegistryCreateKey(kHKeyCurrentUser, std::string(kVorlaneKeyPath) + "\\Sub");
  EXPECT_EQ(RegistryReadValue(kHKeyCurrentUser, std::string(kVorlaneKeyPath) + "\\Sub", "x"), "");
}

TEST_F(UserStoreTest, OtherKeysAndRootsReadEmptyAndIgnoreWrites) {
  const std::string other = "Software\\Microsoft\\Internet Explorer\\Settings";
  RegistryWriteValue(kHKeyCurrentUser, other, "Anchor Color", "0,0,255");
  EXPECT_EQ(RegistryReadValue(kHKeyCurrentUser, other, "Anchor Color"), "");
  // "VorlaneX" begins with the program's key path but is a different key, so a plain prefix match
  // would wrongly accept it.
  RegistryWriteValue(kHKeyCurrentUser, "Software\\Quentor\\VorlaneX", "a", "1");
  EXPECT_EQ(RegistryReadValue(kHKeyCurrentUser, "Software\\Quentor\\VorlaneX", "a"), "");
  // The registry's local-machine root; as a signed 32-bit number it is -2147483646.
  const int32_t localMachine = static_cast<int32_t>(0x80000002u);
  RegistryWriteValue(localMachine, kVorlaneKeyPath, "a", "1");
  EXPECT_EQ(RegistryReadValue(localMachine, kVorlaneKeyPath, "a"), "");
  // Ignored writes must not even create the file.
  EXPECT_FALSE(std::ifstream(UserStoreFile()).good());
}

TEST_F(UserStoreTest, PrivateProfileRootReadsAFileUnderAPathWithSlashes) {
  testing::TempFolder dir;
  const std::string folder = dir / "program files/vorlane";
  std::filesystem::create_directories(folder);
  const std::string file = folder + "/oeminfo.dat";
  // The temporary stream closes at the end of this statement, so the data is on disk before the
  // first read. In the file the path is C:\\new\\s.bmp; unescaping turns each pair into one
  // backslash, and "\new" does not become a line break.
  std::ofstream(file, std::ios::binary) << "[products]\r\nname=Acme\r\n[graphics]\r\nsplash=C:\\\\new\\\\s.bmp\r\n"
                                           "[support]\r\nphone=line one\\nline two\r\n";
  // The last slash separates file from section, as the folders before it contain slashes too.
  // Without a slash there is no section, and the read gives "".
  EXPECT_EQ(RegistryReadValue(kPrivateProfileRoot, file + "/products", "name"), "Acme");
  EXPECT_EQ(RegistryReadValue(kPrivateProfileRoot, file + "/graphics", "splash"), "C:\\new\\s.bmp");
  EXPECT_EQ(RegistryReadValue(kPrivateProfileRoot, file + "/support", "phone"), "line one\r\nline two");
  EXPECT_EQ(RegistryReadValue(kPrivateProfileRoot, file + "/support", "email"), "");
  EXPECT_EQ(RegistryReadValue(kPrivateProfileRoot, "no-slash", "name"), "");

  // The lone LF comes back as CR LF, because line breaks share one escape.
  RegistryWriteValue(kPrivateProfileRoot, file + "/support", "email", "x\\y\nz");
  EXPECT_EQ(RegistryReadValue(kPrivateProfileRoot, file + "/support", "email"), "x\\y\r\nz");

  // Values can be written under this root, but creating keys and deleting values fail with error 5
  // and leave the file's contents readable as before.
  EXPECT_EQ(ErrorNumberOf([&] { RegistryCreateKey(kPrivateProfileRoot, file + "/new"); }), 5);
  EXPECT_EQ(ErrorNumberOf([&] { RegistryDeleteValue(kPrivateProfileRoot, file + "/products", "name"); }), 5);
  EXPECT_EQ(RegistryReadValue(kPrivateProfileRoot, file + "/products", "name"), "Acme");
}

}  // namespace
}  // namespace vorlane
