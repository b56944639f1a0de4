/*
 * Checks that several signals collapse into one pending wake, which a single take clears, and that
 * a signal from a second thread ends a blocking poll.
 */
#include "platform/processes/wake_event.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <thread>

namespace vorlane {
namespace {

bool Readable(const WakeEvent& event) {
  pollfd watched{event.Descriptor(), POLLIN, 0};
  return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLIN) != 0;
}

TEST(WakeEvent, SignalsBeforeATakeCountAsOne) {
  WakeEvent event;
  EXPECT_FALSE(Readable(event));
  EXPECT_FALSE(event.Take());  // never blocks

  event.Signal();
  event.Signal();
  EXPECT_TRUE(Readable(event));
  EXPECT_TRUE(event.Take());
  EXPECT_FALSE(Readable(event));
  EXPECT_FALSE(event.Take());
}

TEST(WakeEvent, ASignalFromAnotherThreadWakesAPoll) {
  WakeEvent event;
  std::thread signaller([&event] { event.Signal(); });
  pollfd watched{event.Descriptor(), POLLIN, 0};
  // Having no timeout, a lost wake would hang here instead of failing; a signal sent before the
  // poll begins still counts.
  EXPECT_EQ(::poll(&watched, 1, -1), 1);
  signaller.join();
  EXPECT_TRUE(event.Take());
}

}  // namespace
}  // namespace vorlane
