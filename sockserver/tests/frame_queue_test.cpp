/*
 * Tests two rules of the socket server without a server or socket: which stream parts a full queue
 * gives up, and how connection numbers advance. The queue cases push every part before the first
 * pop, then drain the queue and compare what is left. The number cases pass the live numbers as a
 * set, through a callback.
 */
#include "sockserver/frame_queue.h"

#include <climits>
#include <set>

#include <gtest/gtest.h>

#include "sockserver/vl_web_server.h"

namespace vorlane {
namespace {

std::string Text(const StreamBlock& block) {
  std::string text;
  for (const auto& piece : block) text.append(piece->begin(), piece->end());
  return text;
}

TEST(FrameQueue, KeepsTheOldestWaitingPartAndTheLatest) {
  struct Case {
    std::vector<std::string> pushed;
    std::vector<std::string> popped;
    bool fullAfterPushes;
  };
  const Case cases[] = {
      {{}, {}, false},
      {{"1"}, {"1"}, false},
      {{"1", "2"}, {"1", "2"}, true},
      {{"1", "2", "3"}, {"1", "3"}, true},
      {{"1", "2", "3", "4", "5"}, {"1", "5"}, true},
  };
  for (const auto& c : cases) {
    FrameQueue queue;
    for (const auto& text : c.pushed) queue.Push({std::make_shared<const Bytes>(text.begin(), text.end())});
    EXPECT_EQ(queue.IsFull(), c.fullAfterPushes) << c.pushed.size();
    std::vector<std::string> popped;
    while (auto block = queue.Pop()) popped.push_back(Text(*block));
    EXPECT_EQ(popped, c.popped) << c.pushed.size();
    EXPECT_TRUE(queue.Empty());
  }
}

TEST(ConnectionNumbers, RiseByOneAndWrapPastTheLargestToOneSkippingLiveNumbers) {
  struct Case {
    int32_t last;
    std::set<int32_t> live;
    int32_t next;
  };
  // In the last row the search starts at INT32_MAX, wraps to 1, steps over the live 1 and 2 and
  // stops at 3.
  const Case cases[] = {
      {0, {}, 1},
      {1, {}, 2},
      {41, {42, 43}, 44},
      {INT32_MAX - 1, {}, INT32_MAX},
      {INT32_MAX, {}, 1},
      {INT32_MAX, {1, 2, 4}, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NextConnectionNumber(c.last, [&](int32_t n) { return c.live.count(n) > 0; }), c.next) << c.last;
}

}  // namespace
}  // namespace vorlane
