#include "platform/text/text_escape.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

TEST(TextEscape, EscapesAndRoundTrips) {
  struct Case {
    std::string text;
    std::string escaped;
    std::string back;  // what UnescapeText gives for the escaped text
  };
  const std::vector<Case> cases = {
      {"a\\b", "a\\\\b", "a\\b"},
      {"one\r\ntwo", "one\\ntwo", "one\r\ntwo"},
      {"C:\\new", "C:\\\\new", "C:\\new"},            // a literal backslash + n stays literal
      {"\\\\n", "\\\\\\\\n", "\\\\n"},                 // two backslashes and n
      {"unix\nline", "unix\\nline", "unix\r\nline"},  // a lone LF comes back as CR LF
      {"mac\rline", "mac\\nline", "mac\r\nline"},
      {"\\", "\\\\", "\\"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeText(c.text), c.escaped) << c.text;
    EXPECT_EQ(UnescapeText(c.escaped), c.back) << c.escaped;
  }
}

// The user store keeps NUL as it is and "\0" as two characters; the remote-settings file escapes
// NUL both ways.
TEST(TextEscape, NulHasAnEscapeOnlyWhenAsked) {
  struct Case {
    NulEscape nul;
    std::string text, escaped, back;
  };
  const Case cases[] = {
      {NulEscape::Keep, std::string("x\0y", 3), std::string("x\0y", 3), std::string("x\0y", 3)},
      {NulEscape::Escape, std::string("x\0y", 3), "x\\0y", std::string("x\0y", 3)},
      {NulEscape::Keep, "C:\\0ld", "C:\\\\0ld", "C:\\0ld"},
      {NulEscape::Escape, "C:\\0ld", "C:\\\\0ld", "C:\\0ld"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeText(c.text, c.nul), c.escaped) << c.escaped;
    EXPECT_EQ(UnescapeText(c.escaped, c.nul), c.back) << c.escaped;
  }
  EXPECT_EQ(UnescapeText("a\\0b"), "a\\0b");  // no NUL escape: the backslash stays
  EXPECT_EQ(UnescapeText("a\\0b", NulEscape::Escape), std::string("a\0b", 3));
}

TEST(TextEscape, UnescapeKeepsOtherBackslashes) {
  EXPECT_EQ(UnescapeText("C:\\Vorlane\\x"), "C:\\Vorlane\\x");
  EXPECT_EQ(UnescapeText("end\\"), "end\\");
  EXPECT_EQ(UnescapeText("a\\N"), "a\\N");
  EXPECT_EQ(UnescapeText("\\\\n"), "\\n");
}

}  // namespace
}  // namespace vorlane
