/*
 * Checks the text form of new GUIDs and that a hundred in a row differ.
 */
#include "platform/data/guid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace vorlane {
namespace {

TEST(NewGUIDString, HasTheBracedUpperCaseVersion4Form) {
  const std::regex form("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string g = NewGUIDString();
    // Counts 32 digits, four hyphens and two braces.
    ASSERT_EQ(g.size(), 38u);
    EXPECT_TRUE(std::regex_match(g, form)) << g;
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace vorlane
