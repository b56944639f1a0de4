/*
 * Tests a registry that maps program names to factories, using small interfaces made for the
 * purpose. Registrations outlive a single call, so each test unregisters its name again.
 */
#include "platform/core/objects.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

struct Speaker {
  virtual ~Speaker() = default;
  virtual std::string Say() = 0;
};
struct Hello : Speaker {
  std::string Say() override { return "hello"; }
};
struct Other {
  virtual ~Other() = default;
};

// Gives 0 when nothing was raised; an exception of another type passes through and fails the test.
long ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ComError& e) {
    return e.number;
  }
  return 0;
}

TEST(Objects, CreatesByProgIdIgnoringCase) {
  Register<Speaker>("Test.Hello", [] { return std::make_unique<Hello>(); });
  EXPECT_EQ(Create<Speaker>("test.HELLO")->Say(), "hello");
  EXPECT_TRUE(IsRegistered("TEST.hello"));
  Unregister("test.hello");
  EXPECT_FALSE(IsRegistered("Test.Hello"));
}

TEST(Objects, UnknownProgIdOrWrongInterfaceRaises429) {
  EXPECT_EQ(ErrorOf([] { Create<Speaker>("No.Such"); }), 429);
  Register<Speaker>("Test.Typed", [] { return std::make_unique<Hello>(); });
  // The name is known, but its factory makes a Speaker, so asking for Other fails like an unknown
  // name.
  EXPECT_EQ(ErrorOf([] { Create<Other>("Test.Typed"); }), 429);
  Unregister("Test.Typed");
}

}  // namespace
}  // namespace vorlane
