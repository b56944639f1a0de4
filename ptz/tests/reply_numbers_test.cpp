/*
 * Pins down how numbers are taken from camera replies: reading stops at the first character that
 * does not fit, unusable text counts as 0, and rounding stays within given limits.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ptz/reply_numbers.h"

namespace vorlane::ptz {
namespace {

TEST(ReplyNumbers, LeadingNumber) {
  // Exponents, hexadecimal and decimal commas are not understood, so 1e5 and 1,5 give 1 and 0x10
  // gives 0.
  const std::pair<const char*, double> cases[] = {
      {"10.5", 10.5}, {"-3\r", -3},   {" 7x", 7},   {"+4", 4},     {"1,5", 1},  {"-.5", -0.5},
      {"", 0},        {"abc", 0},     {"-", 0},     {".", 0},      {"nan", 0},  {"inf", 0},
      {"1e5", 1},     {"0x10", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(LeadingNumber(text), value) << text;
  // Too many digits give the largest finite double, not infinity.
  EXPECT_EQ(LeadingNumber(std::string(400, '9')), std::numeric_limits<double>::max());
  EXPECT_EQ(LeadingNumber("-" + std::string(400, '9')), -std::numeric_limits<double>::max());
}

TEST(ReplyNumbers, RoundingIsTiesToEvenAndClamped) {
  // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4. Values out of range stop at the int32_t
  // limits, and NaN gives 0.
  const std::pair<double, int32_t> whole[] = {
      {2.5, 2}, {3.5, 4}, {-12.5, -12}, {-0.5, 0}, {1e300, std::numeric_limits<int32_t>::max()},
      {-1e300, std::numeric_limits<int32_t>::min()}, {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& [value, expected] : whole) EXPECT_EQ(WholeNumber(value), expected) << value;
  EXPECT_EQ(RoundClamp(200.4, -180, 180), 180);
  EXPECT_EQ(RoundClamp(-1e300, 3, 19), 3);
  EXPECT_EQ(RoundClamp(10.5, 0, 90), 10);
}

}  // namespace
}  // namespace vorlane::ptz
