/*
 * Tests text helpers that ignore or change the case of ASCII letters and leave other bytes alone.
 * The cases cover comparison, prefix checks, replacement, conversion and ordering, mostly at the
 * edges where a simple bit flip or a locale-aware function would go wrong.
 */
#include "platform/text/text_compare.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vorlane {
namespace {

TEST(TextCompare, EqualsAndStartsWithIgnoreOnlyAsciiCase) {
  EXPECT_TRUE(EqualsIgnoreCase("MJPG", "mjpg"));
  EXPECT_FALSE(EqualsIgnoreCase("MJPG", "mjpg "));
  EXPECT_FALSE(EqualsIgnoreCase("\xC3\x84", "\xC3\xA4"));  // Ä and ä: not ASCII letters
  EXPECT_FALSE(EqualsIgnoreCase("@", "`"));                // 0x40 and 0x60 differ in the case bit only

  EXPECT_TRUE(StartsWithIgnoreCase("MJPG://camera", "mjpg://"));
  EXPECT_TRUE(StartsWithIgnoreCase("anything", ""));
  // The text is one character shorter than the prefix, so the comparison must stop at its end.
  EXPECT_FALSE(StartsWithIgnoreCase("mjpg:/", "mjpg://"));
  EXPECT_FALSE(StartsWithIgnoreCase("xmjpg://", "mjpg://"));
}

TEST(TextCompare, ReplaceIgnoreCaseReplacesEveryOccurrence) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
  };
  const Case cases[] = {
      {"MJPG://cam/a.cgi", "mjpg://", "http://", "http://cam/a.cgi"},
      {"mjpg://a/mJpG://b", "mjpg://", "http://", "http://a/http://b"},
      {"aaa", "aa", "b", "ba"},  // matches do not overlap
      {"cam/mjpg:/", "mjpg://", "http://", "cam/mjpg:/"},
      {"", "x", "y", ""},
      {"text", "", "y", "text"},  // nothing to find: nothing replaced
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceIgnoreCase(c.text, c.from, c.to), c.expected) << c.text;
}

TEST(TextCompare, CaseConversionChangesAsciiLettersOnly) {
  // "@", "[", "`" and "{" sit right next to the letter ranges and catch bounds that are off by
  // one.
  EXPECT_EQ(LowerAscii("Model=AW-HE50 \xC3\x84@[Z]"), "model=aw-he50 \xC3\x84@[z]");
  EXPECT_EQ(UpperAscii("aw-he50 \xC3\xA4`{a}"), "AW-HE50 \xC3\xA4`{A}");
  EXPECT_EQ(LowerAscii('Q'), 'q');
  EXPECT_EQ(UpperAscii('q'), 'Q');
  EXPECT_EQ(LowerAscii('\xC4'), '\xC4');
}

TEST(TextCompare, OrdersIgnoringCase) {
  // Here names that differ only in case are one key, unlike with CaseInsensitiveLess below, where
  // "B" (0x42) sorts before "b" (0x62).
  std::map<std::string, int, IgnoreCaseLess> ignoring{{"Alpha", 1}};
  EXPECT_EQ(ignoring.count("ALPHA"), 1u);
  EXPECT_TRUE(CaseInsensitiveLess()("apple", "Banana"));
  EXPECT_TRUE(CaseInsensitiveLess()("B", "b"));  // ties by the bytes: distinct names stay apart
  EXPECT_FALSE(CaseInsensitiveLess()("b", "B"));
}

}  // namespace
}  // namespace vorlane
