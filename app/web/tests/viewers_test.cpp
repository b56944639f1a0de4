// The live-view sessions on their own, with a fake clock.
#include <gtest/gtest.h>

#include "app/web/viewers.h"

namespace vorlane::test {
namespace {

class ViewersTest : public ::testing::Test {
 protected:
  ViewersTest() {
    viewers.NewViewer = [this](const std::string& address) { events.push_back("new " + address); };
    viewers.ExpiredViewer = [this](const std::string& address) { events.push_back("expired " + address); };
  }
  std::vector<std::string> Addresses() {
    std::vector<std::string> listed;
    for (const Viewer* viewer : viewers.Sessions()) listed.push_back(viewer->Address);
    return listed;
  }

  FakeClock clock;
  Viewers viewers{clock};
  std::vector<std::string> events;
};

TEST_F(ViewersTest, SessionsAreListedInOrderAfterIdlePollersExpire) {
  viewers.Update("10.0.0.1");
  clock.Advance(std::chrono::seconds(20));
  Viewer& stream = viewers.AddStream("10.0.0.2", 7);
  viewers.Update("10.0.0.3");
  viewers.Update("10.0.0.1");  // the same address shares its session
  EXPECT_EQ(Addresses(), (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
  EXPECT_EQ(viewers.StreamViewer(7), &stream);
  EXPECT_EQ(viewers.StreamViewer(0), nullptr);  // pollers have no connection
  EXPECT_TRUE(stream.Stream());

  clock.Advance(std::chrono::seconds(31));
  EXPECT_EQ(Addresses(), std::vector<std::string>{"10.0.0.2"});
  EXPECT_EQ(viewers.TotalCount(), 3);
  EXPECT_EQ(events, (std::vector<std::string>{"new 10.0.0.1", "new 10.0.0.2", "new 10.0.0.3", "expired 10.0.0.1",
                                              "expired 10.0.0.3"}));
}

TEST_F(ViewersTest, AStreamEndsOnceAndAReusedConnectionNumberStartsAfresh) {
  viewers.AddStream("10.0.0.2", 7).StreamParameters().WriteProperty("width", PropertyValue::String("176"));
  Viewer& again = viewers.AddStream("10.0.0.4", 7);  // a stale session under the number ends first
  EXPECT_FALSE(again.StreamParameters().Contains("width"));
  viewers.EndStream(7);
  viewers.EndStream(7);
  viewers.EndStream(8);
  EXPECT_EQ(events, (std::vector<std::string>{"new 10.0.0.2", "expired 10.0.0.2", "new 10.0.0.4", "expired 10.0.0.4"}));
  EXPECT_EQ(viewers.Count(), 0);
  EXPECT_EQ(viewers.TotalCount(), 2);
}

TEST_F(ViewersTest, AFailingEventHandlerLeavesTheSessionsRight) {
  viewers.NewViewer = [](const std::string&) { throw std::runtime_error("handler"); };
  viewers.ExpiredViewer = viewers.NewViewer;
  viewers.AddStream("10.0.0.2", 7);
  viewers.AddStream("10.0.0.3", 8);
  viewers.Update("10.0.0.1");
  EXPECT_EQ(viewers.StreamCount(), 2);
  viewers.EndStreams();
  EXPECT_EQ(viewers.Count(), 1);
}

TEST_F(ViewersTest, ClearedStreamParametersComeBackEmpty) {
  Viewer& viewer = viewers.AddStream("10.0.0.2", 7);
  viewer.StreamParameters().WriteProperty("quality", PropertyValue::String("20"));
  viewer.ClearStreamParameters();
  EXPECT_EQ(viewer.StreamParameters().Count(), 0U);
}

}  // namespace
}  // namespace vorlane::test
