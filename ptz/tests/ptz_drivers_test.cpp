/*
 * Checks the list of camera drivers and the creation of devices by name. The list must keep its
 * entries in a fixed order and give them out both by iteration and by number. The factory test
 * registers the classes first, then creates objects through their names.
 */
#include <gtest/gtest.h>

#include "platform/core/errors.h"
#include "platform/core/objects.h"
#include "ptz/ptz_drivers.h"
#include "ptz/sony.h"

namespace vorlane::ptz {
namespace {

TEST(PTZDrivers, ListsTheSixDriversInOrder) {
  PTZDrivers drivers;
  EXPECT_EQ(drivers.Count(), 6);
  const std::pair<const char*, const char*> expected[] = {
      {"VLPTZ.Axis", "Axis cameras"},           {"VLPTZ.Elmo", "Elmo 200 series cameras"},
      {"VLPTZ.Elmo4", "Elmo 400 series cameras"}, {"VLPTZ.Panasonic", "Panasonic cameras"},
      {"VLPTZ.Sony", "Sony cameras"},           {"VLPTZ.Toshiba", "Toshiba cameras"},
  };
  size_t i = 0;
  for (const auto& driver : drivers) {
    EXPECT_EQ(driver.Class(), expected[i].first);
    EXPECT_EQ(driver.Name(), expected[i].second);
    EXPECT_EQ(driver.Key(), "");
    // Item counts from 1 and must return the very object the iteration visits, not a copy.
    EXPECT_EQ(&drivers.Item(static_cast<int32_t>(i + 1)), &driver);
    ++i;
  }
  EXPECT_EQ(i, 6u);
  // Just below, just above and negative: each must throw instead of returning an entry.
  for (int32_t outside : {0, 7, -1}) {
    try {
      drivers.Item(outside);
      ADD_FAILURE() << outside;
    } catch (const ComError& error) {
      EXPECT_EQ(error.number, 9);
      EXPECT_EQ(error.text, "Subscript out of range");
    }
  }
}

TEST(PTZDrivers, FactoryCreatesByProgIdIgnoringCase) {
  RegisterPTZ();
  auto sony = Create<PTZDevice>("vlptz.sony");
  EXPECT_NE(dynamic_cast<Sony*>(sony.get()), nullptr);
  EXPECT_FALSE(sony->Connected());
  EXPECT_EQ(Create<PTZDrivers>("VLPTZ.PTZDRIVERS")->Count(), 6);
  // The first two names are refused with the same error as one that does not exist.
  for (const char* progId : {"VLPTZ.PTZDevice", "VLPTZ.PTZDriver", "VLPTZ.Nothing"}) {
    try {
      Create<PTZDevice>(progId);
      ADD_FAILURE() << progId;
    } catch (const ComError& error) {
      EXPECT_EQ(error.number, 429) << progId;
    }
  }
}

}  // namespace
}  // namespace vorlane::ptz
