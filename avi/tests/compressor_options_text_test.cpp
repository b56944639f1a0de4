#include "avi/compressor_options_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace vorlane {
namespace {

struct GoodText {
  const char* text;
  std::string fourCC;
  uint32_t keyFrames, quality, bytesPerSecond;
  Bytes state;
};

TEST(CompressorOptionsText, ReadsTexts) {
  const GoodText cases[] = {
      {"iv32040000006419000000b00400", "iv32", 4, 6500, 307200, {}},
      {"NONE", "NONE", 0, 0, 0, {}},
      {"MJPG000000004C1D00000000000000000000", "MJPG", 0, 7500, 0, {}},
      {"mjpg000000004c1d00000000000000000000", "mjpg", 0, 7500, 0, {}},
      {"cvid05000000A00F0000000400000300000001aBfF", "cvid", 5, 4000, 1024, {0x01, 0xAB, 0xFF}},
      // Characters behind the state are not read.
      {"DIB 0000000000000000000000000000000099", "DIB ", 0, 0, 0, {}},
      // Short texts: the fields they lack read as 0.
      {"MJ", std::string("MJ\0\0", 4), 0, 0, 0, {}},
      {"MJPG0102", "MJPG", 0x0201, 0, 0, {}},
  };
  for (const GoodText& c : cases) {
    SCOPED_TRACE(c.text);
    std::string why;
    const auto settings = CompressorOptionsText::Parse(c.text, &why);
    ASSERT_TRUE(settings) << why;
    EXPECT_EQ(settings->fourCC, c.fourCC);
    EXPECT_EQ(settings->keyFrameInterval, c.keyFrames);
    EXPECT_EQ(settings->quality, c.quality);
    EXPECT_EQ(settings->bytesPerSecond, c.bytesPerSecond);
    EXPECT_EQ(settings->state, c.state);
  }
}

TEST(CompressorOptionsText, RefusesMalformedTextsWithoutReadingPastTheEnd) {
  const std::string hugeState = "cvid000000000000000000000000" "01001000" + std::string(2 * 0x100001, '0');
  const std::string cases[] = {
      "",
      "NONE1",                                     // odd length
      "MJPG00000000XC1D00000000000000000000",      // non-hex quality
      "MJPG000000000000000000000000 1000000",       // non-hex state size (space)
      "cvid00000000000000000000000002000000AB0G",  // non-hex state
      "cvid000000000000000000000000030000000102",  // state size 3, only 2 bytes of text
      "cvid00000000000000000000000000000080",      // state size 2 GiB in a 36-character text
      hugeState,                                   // state of 1 MiB + 1 bytes, all present
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 48));
    // An exact-size copy, so a read behind the end is caught by the address sanitizer.
    auto exact = std::make_unique<char[]>(text.size() + (text.empty() ? 1 : 0));
    std::memcpy(exact.get(), text.data(), text.size());
    std::string why;
    EXPECT_FALSE(CompressorOptionsText::Parse(std::string_view(exact.get(), text.size()), &why));
    EXPECT_FALSE(why.empty());
  }
}

TEST(CompressorOptionsText, WritesUpperCaseAndReadsBack) {
  CompressorSettings chosen;
  chosen.fourCC = "MJPG";
  chosen.quality = 7500;
  EXPECT_EQ(CompressorOptionsText::Format(chosen), "MJPG000000004C1D00000000000000000000");

  CompressorSettings withState{"cvid", 5, 10000, 1024 * 300, {0x00, 0xAB, 0x7F}};
  const std::string text = CompressorOptionsText::Format(withState);
  EXPECT_EQ(text, "cvid050000001027000000B004000300000000AB7F");
  EXPECT_EQ(CompressorOptionsText::Parse(text), withState);
}

}  // namespace
}  // namespace vorlane
