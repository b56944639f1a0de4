/*
 * Checks the byte-array helpers MidBytes and JoinBytes and the map lookup KeyExists. Inputs for
 * the slices come from Counting, where each value equals its index, so an expected result shows
 * which positions were cut. MidBytes overwrites its length argument with the count taken, so each
 * call gets a fresh variable.
 */
#include "platform/data/bytes.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>

#include "platform/core/errors.h"

namespace vorlane {
namespace {

Bytes Counting(size_t n) {
  Bytes b(n);
  std::iota(b.begin(), b.end(), uint8_t{0});
  return b;
}

TEST(MidBytes, CutsAndReportsTheLengthTaken) {
  struct Case {
    int64_t start;
    int32_t length;
    Bytes expected;
    int32_t lengthAfter;
  };
  // A length of -1 takes the rest, 10 - 4 = 6 bytes; 5 from position 8 is cut to 10 - 8 = 2; a
  // start equal to the size is allowed and gives nothing.
  const Case cases[] = {
      {4, -1, {4, 5, 6, 7, 8, 9}, 6},
      {8, 5, {8, 9}, 2},
      {10, 3, {}, 0},
      {0, 0, {}, 0},
      {0, 10, Counting(10), 10},
  };
  const Bytes ten = Counting(10);
  for (const auto& c : cases) {
    int32_t length = c.length;
    EXPECT_EQ(MidBytes(ten, c.start, length), c.expected) << "start " << c.start;
    EXPECT_EQ(length, c.lengthAfter) << "start " << c.start;
  }
}

TEST(MidBytes, OutOfRangeArgumentsRaiseSubscriptError) {
  const Bytes ten = Counting(10);
  // Start 11 is one past the last allowed start, -2 is refused although -1 has a meaning, and
  // INT64_MAX would overflow if the length were added to it.
  for (auto [start, length] : {std::pair<int64_t, int32_t>{-1, 1}, {11, 1}, {0, -2}, {INT64_MAX, 1}}) {
    int32_t len = length;
    try {
      MidBytes(ten, start, len);
      FAIL() << "no error for start " << start << " length " << length;
    } catch (const ComError& e) {
      EXPECT_EQ(e.number, 9);
    }
  }
  int32_t len = -1;
  EXPECT_TRUE(MidBytes(Bytes{}, 0, len).empty());
  EXPECT_EQ(len, 0);
}

TEST(JoinBytes, JoinsIncludingEmptyArrays) {
  EXPECT_EQ(JoinBytes({}, {1, 2, 3}), (Bytes{1, 2, 3}));
  EXPECT_EQ(JoinBytes({1, 2}, {}), (Bytes{1, 2}));
  EXPECT_TRUE(JoinBytes({}, {}).empty());
  EXPECT_EQ(JoinBytes({1}, {2, 3}), (Bytes{1, 2, 3}));
}

TEST(KeyExists, FindsOnlyPresentKeys) {
  const std::map<std::string, int> m{{"a", 1}};
  EXPECT_TRUE(KeyExists(m, std::string("a")));
  EXPECT_FALSE(KeyExists(m, std::string("b")));
}

}  // namespace
}  // namespace vorlane
