/*
 * Tests how an oeminfo.dat file in the program folder replaces the built-in product name, pictures
 * and support details. A test writes the file if it needs one, calls LoadOEMInfo, and then reads
 * the shared result through CurrentBranding and ProductName.
 */
#include <gtest/gtest.h>

#include "app/settings/branding.h"
#include "app/settings/tests/program_folder_fixture.h"

namespace vorlane {
namespace {

class BrandingTest : public testing::ProgramFolderTest {
 protected:
  void WriteBranding(const std::string& text) {
    ASSERT_TRUE(WriteFileBytes(folder_ + "oeminfo.dat", ToBytes(text)));
  }
  void TearDown() override {
    ::remove((folder_ + "oeminfo.dat").c_str());
    // The branding outlives a test, so it is loaded again once the file is gone; otherwise the
    // next test would start with this one's values.
    LoadOEMInfo();
    ProgramFolderTest::TearDown();
  }
};

TEST_F(BrandingTest, NoFileKeepsTheBuiltInName) {
  LoadOEMInfo();
  EXPECT_FALSE(CurrentBranding().OEMInfoPresent);
  EXPECT_EQ(CurrentBranding().OEMSplash, "");
  EXPECT_EQ(ProductName(), "Vorlane");
}

TEST_F(BrandingTest, ValuesAndPicturePaths) {
  WriteBranding(
      "[products]\r\nname=WatchCo Cam\r\n"
      "[graphics]\r\nsplash=splash.jpg\r\nbanner=/opt/watchco/banner.png\r\nicon=\\new\\icon.ico\r\n"
      "[support]\r\nwebsite=http://watchco.example/\r\nemail=help@watchco.example\r\nphone=0800 1\r\n");
  LoadOEMInfo();
  const Branding& b = CurrentBranding();
  EXPECT_TRUE(b.OEMInfoPresent);
  EXPECT_EQ(ProductName(), "WatchCo Cam");
  // A bare file name is joined to the program folder, while the banner's path, which starts with a
  // slash, is kept unchanged.
  EXPECT_EQ(b.OEMSplash, folder_ + "splash.jpg");
  EXPECT_EQ(b.OEMBanner, "/opt/watchco/banner.png");
  // "\n" reads as a line break, so this picture is never found.
  EXPECT_EQ(b.OEMIcon, folder_ + "\r\new\\icon.ico");
  EXPECT_EQ(b.OEMWebsite, "http://watchco.example/");
  EXPECT_EQ(b.OEMEmail, "help@watchco.example");
  EXPECT_EQ(b.OEMPhone, "0800 1");
}

TEST_F(BrandingTest, PresentFileWithoutNameKeepsTheBuiltInName) {
  WriteBranding("[support]\r\nphone=1\r\n");
  LoadOEMInfo();
  // Presence depends on the file and not on a name in it, so this flag can be true while
  // ProductName still gives the built-in name.
  EXPECT_TRUE(CurrentBranding().OEMInfoPresent);
  EXPECT_EQ(CurrentBranding().OEMBanner, "");
  EXPECT_EQ(ProductName(), "Vorlane");
}

}  // namespace
}  // namespace vorlane
