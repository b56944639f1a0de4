/*
 * Checks the filter behind the chooser's list, from the FourCCs it drops to the names it cuts or
 * replaces, and pins the registered codecs and their order.
 */
#include "avi/chooser/codec_list.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

TEST(AddCodec, LeavesOutSomeFourCCsAndNamesShortOnes) {
  struct Case {
    std::string name, fourCC;
    bool listed;
    std::string listedName, listedFourCC;
  };
  // "ab" has 2 characters and gives way to its FourCC, while "Indeo" has 5 and stays, although its
  // FourCC is cut from 9 characters to 4.
  const Case cases[] = {
      {"Run length", "mrle", false, "", ""},
      {"Run length", "MRLE", true, "Run length", "MRLE"},
      {"YUV", "iyuv", false, "", ""},
      {"YUV", "IYUV", true, "IYUV", "IYUV"},  // a name under 4 characters gives way to the FourCC
      {"ab", "cvid", true, "CVID", "cvid"},
      {"", "dib ", true, "DIB", "dib "},      // the space, with bit 0x20 cleared, ends the name
      {"Indeo", "iv32extra", true, "Indeo", "iv32"},
      {std::string(300, 'n'), "MJPG", true, std::string(255, 'n'), "MJPG"},
  };
  for (const char* leftOut : {"dvsd", "i420", "m261", "m263", "mrle", "vqc2", "yuy2", "yvu9", "xjpg", "iyuv"}) {
    std::vector<CodecEntry> list;
    AddCodec(list, "Some codec", leftOut);
    EXPECT_TRUE(list.empty()) << leftOut;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20) + " " + c.fourCC);
    std::vector<CodecEntry> list;
    AddCodec(list, c.name, c.fourCC);
    // ASSERT ends the test here on a wrong size, so list[0] is not read from an empty list.
    ASSERT_EQ(list.size(), c.listed ? 1u : 0u);
    if (c.listed) {
      EXPECT_EQ(list[0].name, c.listedName);
      EXPECT_EQ(list[0].fourCC, c.listedFourCC);
    }
  }
}

// The order matters to the window, which falls back to row 0 when the record matches no entry.
TEST(AddCodec, RegisteredCodecsInOrder) {
  const auto list = RegisteredCodecList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "Motion JPEG");
  EXPECT_EQ(list[0].fourCC, "MJPG");
  EXPECT_EQ(list[1].name, "Uncompressed RGB");
  EXPECT_EQ(list[1].fourCC, "DIB ");
}

}  // namespace
}  // namespace vorlane
