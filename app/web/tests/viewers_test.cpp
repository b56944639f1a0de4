// The live-view sessions on their own, with a fake clock.
#include <gtest/gtest.h>

#include "app/web/viewers.h"

namespace vorlane::test {
namespace {

class ViewersTest : public ::testing::Test {
 protected:
  // Both handlers write to one list, so a test can check the order of openings and endings
  // together.
  ViewersTest() {
    viewers_.NewViewer = [this](const std::string& address) { events_.push_back("new " + address); };
    viewers_.ExpiredViewer = [this](const std::string& address) { events_.push_back("expired " + address); };
  }
  std::vector<std::string> Addresses() {
    std::vector<std::string> listed;
    // Listing is more than a read: Sessions drops idle pollers first, so calling Addresses can add
    // "expired" events.
    for (const Viewer* viewer : viewers_.Sessions()) listed.push_back(viewer->Address);
    return listed;
  }

  // Declared before viewers_, which is constructed with it.
  FakeClock clock_;
  Viewers viewers_{clock_};
  std::vector<std::string> events_;
};

TEST_F(ViewersTest, SessionsAreListedInOrderAfterIdlePollersExpire) {
  viewers_.Update("10.0.0.1");
  clock_.Advance(std::chrono::seconds(20));
  Viewer& stream = viewers_.AddStream("10.0.0.2", 7);
  viewers_.Update("10.0.0.3");
  viewers_.Update("10.0.0.1");  // the same address shares its session
  EXPECT_EQ(Addresses(), (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
  EXPECT_EQ(viewers_.StreamViewer(7), &stream);
  EXPECT_EQ(viewers_.StreamViewer(0), nullptr);  // pollers have no connection
  EXPECT_TRUE(stream.Stream());

  // The first poller was renewed at 20 seconds, so both pollers have now been idle for 31. The
  // stream is just as old but does not expire by idling.
  clock_.Advance(std::chrono::seconds(31));
  EXPECT_EQ(Addresses(), std::vector<std::string>{"10.0.0.2"});
  // Counts sessions ever opened: expiry does not lower it and the repeated Update did not raise
  // it.
  EXPECT_EQ(viewers_.TotalCount(), 3);
  EXPECT_EQ(events_, (std::vector<std::string>{"new 10.0.0.1", "new 10.0.0.2", "new 10.0.0.3", "expired 10.0.0.1",
                                              "expired 10.0.0.3"}));
}

TEST_F(ViewersTest, AStreamEndsOnceAndAReusedConnectionNumberStartsAfresh) {
  viewers_.AddStream("10.0.0.2", 7).StreamParameters().WriteProperty("width", PropertyValue::String("176"));
  // The old session's "expired" event comes before the new one's "new", and its width is not
  // inherited.
  Viewer& again = viewers_.AddStream("10.0.0.4", 7);  // a stale session under the number ends first
  EXPECT_FALSE(again.StreamParameters().Contains("width"));
  viewers_.EndStream(7);
  // Ending a stream twice, or one that was never opened, does nothing and raises no event.
  viewers_.EndStream(7);
  viewers_.EndStream(8);
  EXPECT_EQ(events_,
            (std::vector<std::string>{"new 10.0.0.2", "expired 10.0.0.2", "new 10.0.0.4", "expired 10.0.0.4"}));
  EXPECT_EQ(viewers_.Count(), 0);
  EXPECT_EQ(viewers_.TotalCount(), 2);
}

TEST_F(ViewersTest, AFailingEventHandlerLeavesTheSessionsRight) {
  // The exception must not leave AddStream, Update or EndStreams, or the test would stop here.
  viewers_.NewViewer = [](const std::string&) { throw std::runtime_error("handler"); };
  viewers_.ExpiredViewer = viewers_.NewViewer;
  viewers_.AddStream("10.0.0.2", 7);
  viewers_.AddStream("10.0.0.3", 8);
  viewers_.Update("10.0.0.1");
  EXPECT_EQ(viewers_.StreamCount(), 2);
  // Both streams end although the handler throws for each; the poller is not a stream and remains.
  viewers_.EndStreams();
  EXPECT_EQ(viewers_.Count(), 1);
}

TEST_F(ViewersTest, ClearedStreamParametersComeBackEmpty) {
  Viewer& viewer = viewers_.AddStream("10.0.0.2", 7);
  viewer.StreamParameters().WriteProperty("quality", PropertyValue::String("20"));
  // Clearing leaves the session open, and its parameters can be read again at once.
  viewer.ClearStreamParameters();
  EXPECT_EQ(viewer.StreamParameters().Count(), 0U);
}

}  // namespace
}  // namespace vorlane::test
