/*
 * Checks the Base64 and UTF-8 helpers with fixed inputs and their expected results. The Base64
 * tests go both ways, then try cut-off and malformed text; the UTF-8 tests cover detection and
 * repair.
 */
#include "tools/base64.h"

#include <gtest/gtest.h>

#include "platform/core/errors.h"
#include "tools/utf8.h"

namespace vorlane {
namespace {

TEST(Base64, Rfc4648VectorsBothWays) {
  // The lengths 0 to 6 cover each remainder modulo 3, and so no, one and two padding characters.
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},           {"f", "Zg=="},          {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(EncodeBase64Text(plain), encoded);
    EXPECT_EQ(EncodeBase64Bytes(ToBytes(plain)), encoded);
    EXPECT_EQ(DecodeBase64Text(encoded), plain);
  }
}

TEST(Base64, AllByteValuesRoundTrip) {
  Bytes bytes;
  // Runs from 255 down to 0. 256 bytes are 85 groups of three and one byte over, so the padded
  // tail is tested too.
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<uint8_t>(255 - i));
  const std::string encoded = EncodeBase64Bytes(bytes);
  EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
  EXPECT_EQ(ToBytes(DecodeBase64Text(encoded)), bytes);
}

TEST(Base64, DecodingIgnoresAPartialTailAndRaisesOnForeignCharacters) {
  EXPECT_EQ(DecodeBase64Text("VXNlcm5hbWU6"), "Username:");
  EXPECT_EQ(DecodeBase64Text("Zm9vYg"), "foo");  // the cut-off group is ignored
  // Padding ends a group, not the text: "Zg==" gives "f" and "Zm8=" gives "fo".
  EXPECT_EQ(DecodeBase64Text("Zg==Zm8="), "ffo");
  // Line breaks, spaces, misplaced "=" and bytes above 127 all count as foreign.
  for (const char* bad : {"VXNl*m5h", "Zm9v\r\nYmFy", "Zm 9v", "=Zm9", "Z=m9", "Zm=v", "V\xC3\xA9NlbQ=="}) {
    try {
      DecodeBase64Text(bad);
      ADD_FAILURE() << bad;
    } catch (const ComError& error) {
      EXPECT_EQ(error.number, err::kInvalidCall) << bad;
    }
  }
}

TEST(Utf8, NeedsUtf8ForAnyCharacterAbove127) {
  EXPECT_FALSE(NeedsUTF8("Motion at 10:15 ~"));
  EXPECT_TRUE(NeedsUTF8("Haust\xC3\xBCr"));       // ü, below 256
  EXPECT_TRUE(NeedsUTF8("\xE2\x82\xAC 5"));        // euro sign
}

TEST(Utf8, KeepsWellFormedTextAndReplacesBrokenBytes) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"\xC3\xBC \xE2\x82\xAC", "\xC3\xBC \xE2\x82\xAC"},
      {"\xF0\x9F\x93\xB7", "\xF0\x9F\x93\xB7"},              // U+1F4F7 stays one four-byte sequence
      {"caf\xE9", "caf" + r},                                   // a Latin-1 byte
      {"\xED\xA0\xBD\xED\xB3\xB7", r + r + r + r + r + r},       // an encoded surrogate pair
      {"\xC0\xAF", r + r},                                      // overlong "/"
      {"\xF4\x90\x80\x80", r + r + r + r},                        // above U+10FFFF
      {"ab\xE2\x82", "ab" + r + r},                              // cut off
      {"\x80x", r + "x"},                                        // stray continuation byte
  };
  // Each broken byte gets its own U+FFFD: the cut-off "\xE2\x82" gives two, the surrogate pair
  // six.
  for (const auto& [in, out] : cases) EXPECT_EQ(ToUTF8(in), out);
}

}  // namespace
}  // namespace vorlane
