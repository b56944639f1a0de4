/*
 * Checks GeneralDateText on dates built by FieldsToOle: the layout, the time left out at midnight,
 * the overflow error and the fallback for an unknown locale. The fixture sets LC_ALL before each
 * test and restores it afterwards, so a test may change it.
 */
#include "platform/time/date_text.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/core/errors.h"
#include "platform/tests/error_number.h"

namespace vorlane {
namespace {

// Runs the test under the C time locale, whatever the environment says.
class GeneralDate : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied because setenv can invalidate the pointer from getenv. An empty optional means the
    // variable was unset, which differs from set but empty.
    if (const char* old = std::getenv("LC_ALL")) saved_ = old;
    ::setenv("LC_ALL", "C", 1);
  }
  void TearDown() override {
    if (saved_) {
      ::setenv("LC_ALL", saved_->c_str(), 1);
    } else {
      ::unsetenv("LC_ALL");
    }
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(GeneralDate, ShortDateAndTimeTheDateAloneAtMidnight) {
  // One second after midnight brings the time back. 1899-12-30 is day zero of OLE dates, so its
  // noon is 0.5, with no whole days.
  const std::pair<DateFields, const char*> table[] = {
      {{2026, 12, 14, 23, 59, 59}, "12/14/26 23:59:59"},
      {{2026, 12, 14, 0, 0, 0}, "12/14/26"},
      {{2026, 12, 14, 0, 0, 1}, "12/14/26 00:00:01"},
      {{1899, 12, 30, 12, 0, 0}, "12/30/99 12:00:00"},
      {{2000, 2, 29, 7, 5, 3}, "02/29/00 07:05:03"},
  };
  for (const auto& [fields, text] : table) EXPECT_EQ(GeneralDateText(FieldsToOle(fields)), text) << text;
}

TEST_F(GeneralDate, DatesOutsideTheRangeRaiseOverflow) {
  // NaN compares false with every bound, so a plain range test could let it through.
  EXPECT_EQ(ErrorNumberOf([] { GeneralDateText(std::nan("")); }), err::kOverflow);
  EXPECT_EQ(ErrorNumberOf([] { GeneralDateText(1e9); }), err::kOverflow);
}

TEST_F(GeneralDate, AnUnknownLocaleFallsBackToC) {
  ::setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
  EXPECT_EQ(GeneralDateText(FieldsToOle({2026, 1, 2, 3, 4, 5})), "01/02/26 03:04:05");
}

}  // namespace
}  // namespace vorlane
